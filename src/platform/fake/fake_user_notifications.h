#pragma once

#include "platform/user_notifications.h"

#include <algorithm>

namespace pontis::fake {

// A notification centre in memory. It records every delivery and lets a test
// play the system: the user dismisses a notification, the application comes
// to the front or goes to the back.
class FakeUserNotificationCenter final : public platform::UserNotificationCenter {
public:
    std::uint64_t deliver_notification(platform::UserNotification notification) override
    {
        notification.identifier = m_next_identifier++;
        notification.delivery_date = std::chrono::system_clock::now();
        // A notification that arrives while the application is in front is
        // presented only when the delegate says so.
        bool presented = !application_active;
        if (!presented) {
            if (auto delegate = m_delegate.lock())
                presented = delegate->should_present_notification(notification);
        }
        deliveries.push_back({ notification, presented });
        m_shown.push_back(notification);
        return notification.identifier;
    }
    std::vector<platform::UserNotification> delivered_notifications() override { return m_shown; }
    void remove_delivered_notification(std::uint64_t identifier) override
    {
        removed.push_back(identifier);
        forget(identifier);
    }
    void set_delegate(std::weak_ptr<platform::UserNotificationCenterDelegate> delegate) override { m_delegate = std::move(delegate); }

    // The user closes a notification in the centre.
    void user_dismisses(std::uint64_t identifier) { forget(identifier); }

    struct Delivery {
        platform::UserNotification notification;
        bool presented { false };
    };
    // Every delivery in order, also those withdrawn or dismissed since.
    std::vector<Delivery> deliveries;
    // Identifiers the application withdrew, in order.
    std::vector<std::uint64_t> removed;
    bool application_active { true };

private:
    void forget(std::uint64_t identifier)
    {
        std::erase_if(m_shown, [&](auto const& shown) { return shown.identifier == identifier; });
    }

    std::vector<platform::UserNotification> m_shown;
    std::weak_ptr<platform::UserNotificationCenterDelegate> m_delegate;
    std::uint64_t m_next_identifier { 1 };
};

}
