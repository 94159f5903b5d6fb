/*
 * Calls pass straight to the shared store, so a reset or synchronize made here acts on the
 * application's own preferences as well.
 */
#pragma once

// The shell's own reads of the user's preferences, answered by the
// application's preferences store.

#include "platform/preferences_store.h"
#include "platform/shell_preferences.h"

#include <memory>

namespace pontis::linux_platform {

class StoreShellPreferences final : public platform::ShellPreferences {
public:
    explicit StoreShellPreferences(std::shared_ptr<platform::PreferencesStore> store)
        : m_store(std::move(store))
    { }

    // Tells a key that was never set from one stored as false, which bool_for_key alone cannot
    // express in its plain bool.
    std::optional<bool> bool_value(std::string const& key) const override
    {
        if (m_store->object_for_key(key).is_empty())
            return std::nullopt;
        return m_store->bool_for_key(key);
    }
    std::string file_path() const override { return m_store->file_path(); }
    void reset() override { m_store->reset(); }
    void synchronize() override { m_store->synchronize(); }

private:
    std::shared_ptr<platform::PreferencesStore> m_store;
};

}
