#pragma once

// Opening URLs and applications, and the system's workspace notices.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pontis::platform {

struct RunningApplication {
    std::optional<std::string> localized_name;
    // The absolute text of its bundle's file URL.
    std::optional<std::string> bundle_url;
};

enum class WorkspaceNotice { WillSleep, DidWake, DidActivateApplication };

class Workspace {
public:
    using Observer = std::function<void(WorkspaceNotice, std::optional<RunningApplication> const&)>;
    using ObserverId = std::uint64_t;

    virtual ~Workspace() = default;
    // Hands the URL to the system's default handler for its kind. Without
    // activation the handler is not brought to the front.
    virtual bool open_url(std::string const& url, bool activate) = 0;
    // An application by name or path.
    virtual bool launch_application(std::string const& name) = 0;

    virtual ObserverId add_observer(Observer) = 0;
    virtual void remove_observer(ObserverId) = 0;
};

}
