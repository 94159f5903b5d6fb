#pragma once

// `Pontis.Notify`: posts and withdraws user notifications like the App
// object does, without touching App's list. Its own `notifications` are the
// records of what it posted that the notification centre still shows.

#include "bridge/export_table.h"
#include "commands/app/notification_poster.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"

#include <vector>

namespace pontis::commands {

class Notify : public Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit Notify(std::shared_ptr<PageController> const& controller);

    void notify(Value options);
    void close(Text id);
    Value notifications();

    // Whether the platform offers a user-notification centre.
    static bool available();

private:
    void forget_withdrawn();

    NotificationPoster m_poster;
    std::vector<NotificationPoster::Posted> m_posted;
};

}
