#include "platform/linux/libnotify_center.h"

#include "foundation/log.h"

namespace pontis::linux_platform {

namespace {

struct ClosedData {
    LibnotifyCenter* center;
    std::uint64_t identifier;
};

}

LibnotifyCenter::LibnotifyCenter(std::string const& application_name)
{
    if (!notify_is_initted())
        notify_init(application_name.c_str());
}

LibnotifyCenter::~LibnotifyCenter()
{
    for (auto& [id, shown] : m_shown) {
        g_signal_handlers_disconnect_matched(shown.handle, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, reinterpret_cast<gpointer>(on_closed), nullptr);
        g_object_unref(shown.handle);
    }
}

std::uint64_t LibnotifyCenter::deliver_notification(platform::UserNotification notification)
{
    std::string body = notification.subtitle.empty() ? notification.informative_text
        : notification.informative_text.empty()      ? notification.subtitle
                                                     : notification.subtitle + "\n" + notification.informative_text;
    NotifyNotification* handle = notify_notification_new(notification.title.c_str(), body.empty() ? nullptr : body.c_str(), nullptr);
    if (notification.sound_name) {
        char const* sound = *notification.sound_name == platform::UserNotification::default_sound_name ? "message-new-instant"
                                                                                                       : notification.sound_name->c_str();
        notify_notification_set_hint(handle, "sound-name", g_variant_new_string(sound));
    } else {
        notify_notification_set_hint(handle, "suppress-sound", g_variant_new_boolean(TRUE));
    }
    GError* error = nullptr;
    if (!notify_notification_show(handle, &error)) {
        log_format("Cannot show a notification: %@", error ? error->message : "no notification server");
        g_clear_error(&error);
    }
    auto id = m_next++;
    notification.identifier = id;
    notification.delivery_date = std::chrono::system_clock::now();
    g_signal_connect_data(handle, "closed", G_CALLBACK(on_closed), new ClosedData { this, id },
        [](gpointer data, GClosure*) { delete static_cast<ClosedData*>(data); }, GConnectFlags {});
    m_shown[id] = { std::move(notification), handle };
    return id;
}

void LibnotifyCenter::on_closed(NotifyNotification*, gpointer data)
{
    auto* closed = static_cast<ClosedData*>(data);
    auto it = closed->center->m_shown.find(closed->identifier);
    if (it == closed->center->m_shown.end())
        return;
    auto* handle = it->second.handle;
    closed->center->m_shown.erase(it);
    // The handler's data goes with the object.
    g_object_unref(handle);
}

std::vector<platform::UserNotification> LibnotifyCenter::delivered_notifications()
{
    std::vector<platform::UserNotification> out;
    for (auto const& [id, shown] : m_shown)
        out.push_back(shown.notification);
    return out;
}

void LibnotifyCenter::remove_delivered_notification(std::uint64_t identifier)
{
    auto it = m_shown.find(identifier);
    if (it == m_shown.end())
        return;
    auto* handle = it->second.handle;
    m_shown.erase(it);
    notify_notification_close(handle, nullptr);
    g_object_unref(handle);
}

}
