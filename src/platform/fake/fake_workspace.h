/*
 * Keeps opened addresses and launched names in two public lists, in the order of the calls, so a
 * test can compare them afterwards. Nothing reaches the real system. Notices travel the other way:
 * the test calls post(), which passes them to the observers registered at that moment.
 */
#pragma once

#include "platform/observers.h"
#include "platform/workspace.h"

#include <string>
#include <vector>

namespace pontis::fake {

// Records what was opened and launched; a test posts the system's notices.
class FakeWorkspace final : public platform::Workspace {
public:
    struct Opened {
        std::string url;
        bool activate { true };
        bool operator==(Opened const&) const = default;
    };

    bool open_url(std::string const& url, bool activate) override
    {
        opened.push_back({ url, activate });
        return true;
    }
    // Reports success for every name, even an empty one, so a caller's failure branch doesn't run
    // against this class.
    bool launch_application(std::string const& name) override
    {
        launched.push_back(name);
        return true;
    }
    ObserverId add_observer(Observer observer) override { return m_observers.add(std::move(observer)); }
    void remove_observer(ObserverId id) override { m_observers.remove(id); }

    // The system: the computer sleeps, wakes, an application becomes active.
    void post(platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& application = std::nullopt)
    {
        m_observers.notify(notice, application);
    }
    std::size_t observer_count() const { return m_observers.size(); }

    // Grows with each open_url() and isn't emptied here.
    std::vector<Opened> opened;
    std::vector<std::string> launched;

private:
    platform::Observers<Observer> m_observers;
};

}
