#pragma once

// Posting and withdrawing user notifications for the page, shared by the
// App object and the Notify command: the options become a platform
// notification (or an alert sheet), and closing matches on the identifier
// kept in the notification's user info.

#include "foundation/value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace pontis::platform {
class Window;
}

namespace pontis::commands {

class NotificationPoster {
public:
    // The window alert sheets attach to (null: a free-standing alert).
    using WindowProvider = std::function<std::shared_ptr<platform::Window>()>;

    struct Posted {
        std::string id;
        std::string title;
        Date sent_on;
        std::uint64_t delivery { 0 }; // the centre's identifier

        // The page's form: `id`, `title` and `sentOn` (a date).
        Value record() const;
    };

    explicit NotificationPoster(WindowProvider main_window = {})
        : m_main_window(std::move(main_window))
    { }

    // Posts a notification, or shows an alert sheet for `type` "sheet".
    // Answers what was posted; nothing for a sheet or when nothing could be
    // posted.
    std::optional<Posted> post(Value const& options) const;
    // Withdraws the delivered notifications whose `id` is `id` (every one for
    // "*"); answers how many were withdrawn.
    std::size_t withdraw(std::string const& id) const;
    // The centre's identifiers of the notifications it still shows.
    static std::set<std::uint64_t> still_delivered();

    // A new random identifier in the canonical upper-case text form.
    static std::string new_identifier();

private:
    void show_sheet(Value const& options) const;

    WindowProvider m_main_window;
};

}
