#pragma once

// Preferences in memory: entries kept by the shared rules of
// platform::KeptPreferencesStore, so it reads and writes as the desktop's
// store does. Writes tell observers before they return, as the desktop's
// store does for its own writes.

#include "platform/kept_preferences_store.h"
#include "platform/observers.h"

#include <map>

namespace pontis::fake {

class FakePreferencesStore final : public platform::KeptPreferencesStore {
public:
    bool remove(std::string const& key) override;
    bool synchronize() override { return true; }
    void reset() override { }
    std::string file_path() const override { return {}; }

    ObserverId add_observer(Observer observer) override { return m_observers.add(std::move(observer)); }
    void remove_observer(ObserverId id) override { m_observers.remove(id); }

private:
    std::optional<platform::StoredPreference> find(std::string const& key) override;
    bool keep(std::string const& key, platform::StoredPreference const&) override;
    std::vector<std::string> keys() override;

    std::map<std::string, platform::StoredPreference> m_entries;
    platform::Observers<Observer> m_observers;
};

}
