#pragma once

// A preferences store that keeps entries (platform::StoredPreference) and
// leaves the rest to the shared rules: the typed reads (preference_reads),
// the typed writes, and the form objects are kept in, the JSON text of a
// one-element array (so any plain value, a bare number, a text, null, comes
// back as well as collections do). A store only finds, keeps, removes and
// lists entries.

#include "platform/preference_reads.h"
#include "platform/preferences_store.h"

#include <vector>

namespace pontis::platform {

class KeptPreferencesStore : public PreferencesStore {
public:
    std::optional<std::string> string_for_key(std::string const& key) final;
    std::int64_t integer_for_key(std::string const& key) final;
    bool bool_for_key(std::string const& key) final;
    float float_for_key(std::string const& key) final;
    double double_for_key(std::string const& key) final;
    std::optional<std::string> url_for_key(std::string const& key) final;
    std::optional<Dictionary> dictionary_for_key(std::string const& key) final;
    Value object_for_key(std::string const& key) final;

    bool set_string(std::string const& key, std::string const& value) final;
    bool set_integer(std::string const& key, std::int64_t value) final;
    bool set_bool(std::string const& key, bool value) final;
    bool set_float(std::string const& key, float value) final;
    bool set_double(std::string const& key, double value) final;
    bool set_url(std::string const& key, std::string const& absolute_url) final;
    bool set_object(std::string const& key, Value const& value) final;

    // A store may hold its lock around this to give one moment's view.
    Dictionary dictionary_representation() override;

protected:
    virtual std::optional<StoredPreference> find(std::string const& key) = 0;
    // Durable once it returns true, and observers have been told.
    virtual bool keep(std::string const& key, StoredPreference const&) = 0;
    // Every key, in order.
    virtual std::vector<std::string> keys() = 0;
};

}
