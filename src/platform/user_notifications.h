#pragma once

// The system's user-notification centre: notifications of this application
// shown to the user until they dismiss them or the application withdraws
// them.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pontis::platform {

struct UserNotification {
    // The name of the platform's default notification sound.
    static constexpr char const* default_sound_name = "default";

    std::string title;
    std::string informative_text;
    std::string subtitle;
    // No name: a silent notification.
    std::optional<std::string> sound_name;
    std::map<std::string, std::string> user_info;

    // Set by the centre when it delivers the notification.
    std::uint64_t identifier { 0 };
    std::chrono::system_clock::time_point delivery_date {};
};

// Answers the centre's questions about notifications of this application.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // Whether to present a notification that the centre would otherwise
    // keep quiet (the application is in front).
    virtual bool should_present_notification(UserNotification const&) = 0;
};

class UserNotificationCenter {
public:
    virtual ~UserNotificationCenter() = default;
    // Shows the notification; answers the identifier the centre gave it.
    virtual std::uint64_t deliver_notification(UserNotification notification) = 0;
    // The notifications of this application the centre still shows, in the
    // centre's order.
    virtual std::vector<UserNotification> delivered_notifications() = 0;
    // Withdraws one delivered notification; an unknown identifier is ignored.
    virtual void remove_delivered_notification(std::uint64_t identifier) = 0;
    virtual void set_delegate(std::weak_ptr<UserNotificationCenterDelegate>) = 0;
};

}
