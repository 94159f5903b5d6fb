#pragma once

#include "platform/workspace.h"

#include <map>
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
    bool launch_application(std::string const& name) override
    {
        launched.push_back(name);
        return true;
    }
    ObserverId add_observer(Observer observer) override
    {
        m_observers.emplace(++m_next_id, std::move(observer));
        return m_next_id;
    }
    void remove_observer(ObserverId id) override { m_observers.erase(id); }

    // The system: the computer sleeps, wakes, an application becomes active.
    void post(platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& application = std::nullopt)
    {
        auto observers = m_observers;
        for (auto const& [id, observer] : observers)
            observer(notice, application);
    }
    std::size_t observer_count() const { return m_observers.size(); }

    std::vector<Opened> opened;
    std::vector<std::string> launched;

private:
    std::map<ObserverId, Observer> m_observers;
    ObserverId m_next_id { 0 };
};

}
