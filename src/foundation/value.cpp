/*
 * Keeps dictionary entries in a vector for their order and, past eight of them, mirrors each key's
 * position in a hash index. Lookups, replacements and removals all go through position(), which
 * takes an empty index to mean that it must scan the vector. A change to the vector must therefore
 * leave the index either empty or complete. Value's member() builds on the same lookup.
 */
#include "foundation/value.h"

#include <algorithm>

namespace pontis {

Dictionary::Dictionary(std::initializer_list<Entry> entries)
{
    for (auto const& [key, value] : entries)
        set(key, value);
}

std::ptrdiff_t Dictionary::position(std::string_view key) const
{
    if (!m_index.empty()) {
        auto it = m_index.find(key);
        return it == m_index.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == key)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

void Dictionary::rebuild_index()
{
    // Clearing comes first, so a dictionary that shrinks from nine entries to eight goes back to
    // scanning instead of using stale positions.
    m_index.clear();
    if (m_entries.size() <= index_threshold)
        return;
    m_index.reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_index.emplace(m_entries[i].first, i);
}

// Only makes room: the index stays empty, and lookups scan, until the ninth entry arrives.
void Dictionary::reserve(std::size_t count)
{
    m_entries.reserve(count);
    if (count > index_threshold)
        m_index.reserve(count);
}

void Dictionary::set(std::string key, Value value)
{
    if (auto at = position(key); at >= 0) {
        m_entries[static_cast<std::size_t>(at)].second = std::move(value);
        return;
    }
    // The key is copied before the append moves it away, and the size before the append is the new
    // entry's position.
    if (!m_index.empty())
        m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(std::move(key), std::move(value));
    if (m_index.empty() && m_entries.size() > index_threshold)
        rebuild_index();
}

Value const* Dictionary::find(std::string_view key) const
{
    auto at = position(key);
    return at < 0 ? nullptr : &m_entries[static_cast<std::size_t>(at)].second;
}

Value Dictionary::get(std::string_view key) const
{
    auto const* value = find(key);
    return value ? *value : Value {};
}

bool Dictionary::erase(std::string_view key)
{
    auto at = position(key);
    if (at < 0)
        return false;
    m_entries.erase(m_entries.begin() + at);
    // Later entries moved down by one: erasing is rare, so the index is simply rebuilt.
    rebuild_index();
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
    // A null pointer leaves the value empty instead of making an object of it.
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
    // Variants compare their kind first, so the number 0 and false differ; objects are equal when
    // they are the same instance.
    return m_data == other.m_data;
}

}
