#pragma once

// Preferences in memory, read through the shared typed reads: what a store
// must do besides keeping values, and nothing more. Writes tell observers
// before they return, as the desktop's store does for its own writes.

#include "platform/observers.h"
#include "platform/preference_reads.h"
#include "platform/preferences_store.h"

#include <map>

namespace pontis::fake {

class FakePreferencesStore final : public platform::PreferencesStore {
public:
    std::optional<std::string> string_for_key(std::string const& key) override;
    std::int64_t integer_for_key(std::string const& key) override;
    bool bool_for_key(std::string const& key) override;
    float float_for_key(std::string const& key) override { return static_cast<float>(double_for_key(key)); }
    double double_for_key(std::string const& key) override;
    std::optional<std::string> url_for_key(std::string const& key) override;
    std::optional<Dictionary> dictionary_for_key(std::string const& key) override;
    Value object_for_key(std::string const& key) override;

    bool set_string(std::string const& key, std::string const& value) override;
    bool set_integer(std::string const& key, std::int64_t value) override;
    bool set_bool(std::string const& key, bool value) override;
    bool set_float(std::string const& key, float value) override;
    bool set_double(std::string const& key, double value) override;
    bool set_url(std::string const& key, std::string const& absolute_url) override;
    bool set_object(std::string const& key, Value const& value) override;
    bool remove(std::string const& key) override;
    bool synchronize() override { return true; }
    void reset() override { }

    Dictionary dictionary_representation() override;
    std::string file_path() const override { return {}; }

    ObserverId add_observer(Observer observer) override { return m_observers.add(std::move(observer)); }
    void remove_observer(ObserverId id) override { m_observers.remove(id); }

private:
    struct Entry {
        platform::StoredPreference stored;
        Value object; // an Object's value
    };
    Entry const* find(std::string const& key) const;
    bool keep(std::string const& key, Entry);

    std::map<std::string, Entry> m_entries;
    platform::Observers<Observer> m_observers;
};

}
