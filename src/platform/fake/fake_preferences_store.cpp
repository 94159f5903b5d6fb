#include "platform/fake/fake_preferences_store.h"

#include "foundation/json.h"

namespace pontis::fake {

namespace reads = platform::preference_reads;
using Kind = platform::StoredPreference::Kind;

FakePreferencesStore::Entry const* FakePreferencesStore::find(std::string const& key) const
{
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool FakePreferencesStore::keep(std::string const& key, Entry entry)
{
    m_entries[key] = std::move(entry);
    m_observers.notify();
    return true;
}

std::optional<std::string> FakePreferencesStore::string_for_key(std::string const& key)
{
    auto const* entry = find(key);
    return entry ? reads::string_of(entry->stored) : std::nullopt;
}

std::int64_t FakePreferencesStore::integer_for_key(std::string const& key)
{
    auto const* entry = find(key);
    return entry ? reads::integer_of(entry->stored) : 0;
}

bool FakePreferencesStore::bool_for_key(std::string const& key)
{
    auto const* entry = find(key);
    return entry && reads::bool_of(entry->stored);
}

double FakePreferencesStore::double_for_key(std::string const& key)
{
    auto const* entry = find(key);
    return entry ? reads::double_of(entry->stored) : 0;
}

std::optional<std::string> FakePreferencesStore::url_for_key(std::string const& key)
{
    auto const* entry = find(key);
    return entry ? reads::url_of(entry->stored) : std::nullopt;
}

std::optional<Dictionary> FakePreferencesStore::dictionary_for_key(std::string const& key)
{
    Value value = object_for_key(key);
    if (!value.is_dictionary())
        return std::nullopt;
    return value.as_dictionary();
}

Value FakePreferencesStore::object_for_key(std::string const& key)
{
    auto const* entry = find(key);
    if (!entry)
        return {};
    return entry->stored.kind == Kind::Object ? entry->object : reads::plain_object_of(entry->stored);
}

bool FakePreferencesStore::set_string(std::string const& key, std::string const& value)
{
    return keep(key, { { Kind::String, value, 0, 0 }, {} });
}

bool FakePreferencesStore::set_integer(std::string const& key, std::int64_t value)
{
    return keep(key, { { Kind::Integer, {}, value, 0 }, {} });
}

bool FakePreferencesStore::set_bool(std::string const& key, bool value)
{
    return keep(key, { { Kind::Boolean, {}, value ? 1 : 0, 0 }, {} });
}

bool FakePreferencesStore::set_float(std::string const& key, float value)
{
    return keep(key, { { Kind::Float, {}, 0, static_cast<double>(value) }, {} });
}

bool FakePreferencesStore::set_double(std::string const& key, double value)
{
    return keep(key, { { Kind::Double, {}, 0, value }, {} });
}

bool FakePreferencesStore::set_url(std::string const& key, std::string const& absolute_url)
{
    return keep(key, { { Kind::Url, absolute_url, 0, 0 }, {} });
}

bool FakePreferencesStore::set_object(std::string const& key, Value const& value)
{
    if (value.is_empty())
        return remove(key);
    // What JSON cannot hold (dates, native objects) no store keeps.
    if (!write_json(Array { value }, false))
        return false;
    return keep(key, { { Kind::Object, {}, 0, 0 }, value });
}

bool FakePreferencesStore::remove(std::string const& key)
{
    m_entries.erase(key);
    m_observers.notify();
    return true;
}

Dictionary FakePreferencesStore::dictionary_representation()
{
    Dictionary all;
    for (auto const& [key, entry] : m_entries) {
        Value value = object_for_key(key);
        if (!value.is_empty())
            all.set(key, std::move(value));
    }
    return all;
}

}
