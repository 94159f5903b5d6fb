/*
 * Looks up, stores and removes preferences in an ordered map, telling observers after each write
 * or removal.
 */
#include "platform/fake/fake_preferences_store.h"

namespace pontis::fake {

std::optional<platform::StoredPreference> FakePreferencesStore::find(std::string const& key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

bool FakePreferencesStore::keep(std::string const& key, platform::StoredPreference const& stored)
{
    // The map changes before the notice, so an observer that reads back sees the new value.
    // Storing an equal value notifies too.
    m_entries[key] = stored;
    m_observers.notify();
    return true;
}

std::vector<std::string> FakePreferencesStore::keys()
{
    std::vector<std::string> keys;
    for (auto const& [key, stored] : m_entries)
        keys.push_back(key);
    return keys;
}

bool FakePreferencesStore::remove(std::string const& key)
{
    // Erasing an absent key is harmless, and observers are still told.
    m_entries.erase(key);
    m_observers.notify();
    return true;
}

}
