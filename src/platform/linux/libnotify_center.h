#pragma once

// User notifications through the desktop's notification server
// (org.freedesktop.Notifications, by libnotify). The server cannot list what
// it shows, so the centre keeps what it delivered until the server reports
// it closed or it is withdrawn. libnotify itself is opened at the first
// notification.

#include "foundation/shared_library.h"
#include "platform/user_notifications.h"

#include <libnotify/notify.h>

#include <map>

namespace pontis::linux_platform {

class LibnotifyCenter final : public platform::UserNotificationCenter {
public:
    explicit LibnotifyCenter(std::string const& application_name);
    ~LibnotifyCenter() override;

    std::uint64_t deliver_notification(platform::UserNotification) override;
    std::vector<platform::UserNotification> delivered_notifications() override;
    void remove_delivered_notification(std::uint64_t identifier) override;
    void set_delegate(std::weak_ptr<platform::UserNotificationCenterDelegate> delegate) override { m_delegate = std::move(delegate); }
    // The library, which a package of the shell depends on although no
    // binary names it.
    static SharedLibrary& library();

private:
    struct Functions;
    // Null without libnotify; the first call also starts it for this application.
    Functions const* functions();
    static void on_closed(NotifyNotification*, gpointer);
    struct Shown {
        platform::UserNotification notification;
        NotifyNotification* handle;
    };
    std::map<std::uint64_t, Shown> m_shown;
    std::string m_application_name;
    std::uint64_t m_next { 1 };
    std::weak_ptr<platform::UserNotificationCenterDelegate> m_delegate;
};

}
