/*
 * Gives the page its own notification list, checked against the notification centre. Posting and
 * reading first drop the records the centre no longer shows; closing just withdraws and leaves its
 * records for the next such check.
 */
#include "commands/app/notify.h"

#include "commands/page/page_controller.h"
#include "foundation/log.h"
#include "platform/services.h"
#include "platform/user_notifications.h"

namespace pontis::commands {

bridge::ScriptClass const& Notify::exports()
{
    static auto const table = bridge::ExportTable<Notify>("Notify")
                                  .method<&Notify::notify>("notify:")
                                  .method<&Notify::close>("close:")
                                  .readonly<&Notify::notifications>("notifications")
                                  .build();
    return table;
}

// The provider holds the controller weakly, so the poster does not keep it alive, and looks the
// window up when a sheet is shown.
Notify::Notify(std::shared_ptr<PageController> const& controller)
    : Command(controller)
    , m_poster([weak = std::weak_ptr(controller)] { return main_window_of(weak.lock()); })
{ }

bool Notify::available()
{
    return platform::get<platform::UserNotificationCenter>() != nullptr;
}

void Notify::notify(Value options)
{
    // Clearing before the post keeps the list short even if the page never reads it.
    forget_withdrawn();
    if (auto posted = m_poster.post(options))
        m_posted.push_back(std::move(*posted));
}

void Notify::close(Text id)
{
    if (!id.has_value()) {
        log_line("Notify close: no identifier given");
        return;
    }
    m_poster.withdraw(*id);
}

Value Notify::notifications()
{
    forget_withdrawn();
    Array records;
    for (auto const& posted : m_posted)
        records.push_back(posted.record());
    return records;
}

// Records of notifications that were withdrawn or dismissed since go, so
// the list says what the user can still see and never grows without end.
void Notify::forget_withdrawn()
{
    if (m_posted.empty())
        return;
    // The centre is asked once for the whole list. Records are compared by its number, not the
    // page's identifier, so two posts with the same identifier are told apart.
    auto shown = NotificationPoster::still_delivered();
    std::erase_if(m_posted, [&](auto const& posted) { return !shown.contains(posted.delivery); });
}

}
