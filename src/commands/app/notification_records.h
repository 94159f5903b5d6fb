#pragma once

// The App object's notifications: posting appends a record (`id`, `title`,
// `sentOn`) to its list, and closing removes, for every notification it
// withdraws, the first record with the identifier it was asked to close.
// The App command holds one of these and exports its three operations.

#include "commands/app/notification_poster.h"
#include "foundation/maybe.h"

#include <vector>

namespace pontis::commands {

class NotificationRecords {
public:
    explicit NotificationRecords(NotificationPoster::WindowProvider main_window = {})
        : m_poster(std::move(main_window))
    { }

    // `notify:`
    void notify(Value const& options);
    // `closeNotification:` with an identifier or "*".
    void close_notification(Text const& id);
    // `notifications`: the records, oldest first.
    Value notifications() const;

private:
    NotificationPoster m_poster;
    std::vector<NotificationPoster::Posted> m_records;
};

}
