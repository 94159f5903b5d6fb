/*
 * Keeps the list of posted notifications in step with what the poster reports. A post adds a
 * record when the poster answers with one, and a close removes at most as many records as were
 * withdrawn. The centre is not asked again when the list is read, so a notification the user
 * dismissed keeps its record.
 */
#include "commands/app/notification_records.h"

#include "foundation/log.h"

#include <algorithm>

namespace pontis::commands {

void NotificationRecords::notify(Value const& options)
{
    if (auto posted = m_poster.post(options))
        m_records.push_back(std::move(*posted));
}

void NotificationRecords::close_notification(Text const& id)
{
    if (!id.has_value()) {
        log_line("closeNotification: no identifier given");
        return;
    }
    // One record goes per withdrawn notification: the first whose `id`
    // is the argument (so "*" leaves the list alone).
    std::size_t withdrawn = m_poster.withdraw(*id);
    for (std::size_t i = 0; i < withdrawn; ++i) {
        auto first = std::find_if(m_records.begin(), m_records.end(), [&](auto const& record) { return record.id == *id; });
        // More can be withdrawn than this list recorded, as the poster searches all delivered
        // notifications.
        if (first == m_records.end())
            break;
        m_records.erase(first);
    }
}

Value NotificationRecords::notifications() const
{
    Array records;
    records.reserve(m_records.size());
    for (auto const& record : m_records)
        records.push_back(record.record());
    return records;
}

}
