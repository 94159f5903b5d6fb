#pragma once

// The software-update check of the desktop: the bundle's update feed is
// fetched with libsoup on the main context (never blocking it), its version
// compared with the bundle's, and a newer one offered in a dialog whose
// button opens the download page in the user's browser. Every other outcome
// is one log line.

#include "platform/application.h"

#include <memory>
#include <string>

namespace pontis::gtk {

class GtkSoftwareUpdater final : public platform::SoftwareUpdater {
public:
    // `feed_url` is the information file's "updateFeed" (empty without one).
    GtkSoftwareUpdater(std::string name, std::string version, std::string feed_url);
    ~GtkSoftwareUpdater() override;
    void check_for_updates() override;

    struct Check;

private:
    void finish(std::string const& body);
    std::string m_name;
    std::string m_version;
    std::string m_feed_url;
    std::shared_ptr<Check> m_running;
};

}
