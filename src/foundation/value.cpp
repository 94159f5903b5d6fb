#include "foundation/value.h"

#include <algorithm>

namespace pontis {

Dictionary::Dictionary(std::initializer_list<Entry> entries)
{
    for (auto const& [key, value] : entries)
        set(key, value);
}

void Dictionary::set(std::string key, Value value)
{
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

Value const* Dictionary::find(std::string_view key) const
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](auto const& e) { return e.first == key; });
    return it == m_entries.end() ? nullptr : &it->second;
}

Value Dictionary::get(std::string_view key) const
{
    auto const* value = find(key);
    return value ? *value : Value {};
}

bool Dictionary::erase(std::string_view key)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](auto const& e) { return e.first == key; });
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

bool Dictionary::operator==(Dictionary const& other) const
{
    if (size() != other.size())
        return false;
    // Equality of dictionaries ignores key order.
    return std::all_of(m_entries.begin(), m_entries.end(), [&](auto const& e) {
        auto const* theirs = other.find(e.first);
        return theirs && *theirs == e.second;
    });
}

Value::Value(ObjectPtr o)
{
    if (o)
        m_data = std::move(o);
}

std::string Value::string_or(std::string fallback) const
{
    return is_string() ? as_string() : std::move(fallback);
}

std::optional<double> Value::number() const
{
    if (is_number())
        return as_number();
    return std::nullopt;
}

Value Value::member(std::string_view key) const
{
    return is_dictionary() ? as_dictionary().get(key) : Value {};
}

bool Value::operator==(Value const& other) const
{
    return m_data == other.m_data;
}

}
