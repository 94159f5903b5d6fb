#pragma once

// The object model that crosses the script bridge and the JSON conversions:
// empty ("nothing"), the null object, booleans, numbers, text, arrays,
// dictionaries (insertion ordered, text keys), dates and exported native
// objects. A dictionary keeps its keys in the order they were added, so a
// configuration file's order survives a round trip.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace pontis {

namespace bridge {
class Exported;
}

class Value;

using Array = std::vector<Value>;

// Entries in insertion order; past a few entries a hash index answers
// lookups in constant time, so a page object with many keys converts in
// linear time.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);

    // Replaces an existing key in place (keeping its position) or appends.
    void set(std::string key, Value value);
    Value const* find(std::string_view key) const;
    void reserve(std::size_t count);
    Value get(std::string_view key) const; // empty when absent
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    bool erase(std::string_view key);

    // Defined below, where Value is complete (which clang requires).
    std::size_t size() const;
    bool empty() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(Dictionary const&) const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view> {}(key); }
    };
    // Small dictionaries are searched in place; an index costs more there.
    static constexpr std::size_t index_threshold = 8;
    std::ptrdiff_t position(std::string_view key) const;
    void rebuild_index();

    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> m_index;
};

struct Null {
    bool operator==(Null const&) const = default;
};

// Milliseconds since the Unix epoch, as script dates count them.
struct Date {
    double milliseconds { 0 };
    bool operator==(Date const&) const = default;
};

class Value {
public:
    using ObjectPtr = std::shared_ptr<bridge::Exported>;

    Value() = default;
    Value(Null)
        : m_data(Null {})
    { }
    Value(bool b)
        : m_data(b)
    { }
    Value(int i)
        : m_data(static_cast<double>(i))
    { }
    Value(unsigned i)
        : m_data(static_cast<double>(i))
    { }
    Value(std::int64_t i)
        : m_data(static_cast<double>(i))
    { }
    Value(std::uint64_t i)
        : m_data(static_cast<double>(i))
    { }
    Value(double d)
        : m_data(d)
    { }
    Value(char const* s)
        : m_data(std::string(s))
    { }
    Value(std::string s)
        : m_data(std::move(s))
    { }
    Value(std::string_view s)
        : m_data(std::string(s))
    { }
    Value(Array a)
        : m_data(std::move(a))
    { }
    Value(Dictionary d)
        : m_data(std::move(d))
    { }
    Value(Date d)
        : m_data(d)
    { }
    Value(ObjectPtr o);
    template<std::derived_from<bridge::Exported> T>
    Value(std::shared_ptr<T> o)
        : Value(ObjectPtr(std::move(o)))
    { }

    bool is_empty() const { return std::holds_alternative<std::monostate>(m_data); }
    bool is_null() const { return std::holds_alternative<Null>(m_data); }
    // Empty and null are treated alike by most options.
    bool is_nothing() const { return is_empty() || is_null(); }
    bool is_bool() const { return std::holds_alternative<bool>(m_data); }
    bool is_number() const { return std::holds_alternative<double>(m_data); }
    bool is_string() const { return std::holds_alternative<std::string>(m_data); }
    bool is_array() const { return std::holds_alternative<Array>(m_data); }
    bool is_dictionary() const { return std::holds_alternative<Dictionary>(m_data); }
    bool is_date() const { return std::holds_alternative<Date>(m_data); }
    bool is_object() const { return std::holds_alternative<ObjectPtr>(m_data); }

    bool as_bool() const { return std::get<bool>(m_data); }
    double as_number() const { return std::get<double>(m_data); }
    std::string const& as_string() const { return std::get<std::string>(m_data); }
    Array const& as_array() const { return std::get<Array>(m_data); }
    Array& as_array() { return std::get<Array>(m_data); }
    Dictionary const& as_dictionary() const { return std::get<Dictionary>(m_data); }
    Dictionary& as_dictionary() { return std::get<Dictionary>(m_data); }
    Date as_date() const { return std::get<Date>(m_data); }
    ObjectPtr const& as_object() const { return std::get<ObjectPtr>(m_data); }

    template<typename T>
    std::shared_ptr<T> object_as() const
    {
        if (!is_object())
            return nullptr;
        return std::dynamic_pointer_cast<T>(as_object());
    }

    // Convenience readers that answer a fallback for any other kind.
    std::string string_or(std::string fallback = {}) const;
    std::optional<double> number() const;
    // A member of a dictionary, or empty for anything else.
    Value member(std::string_view key) const;

    bool operator==(Value const&) const;

private:
    std::variant<std::monostate, Null, bool, double, std::string, Array, Dictionary, Date, ObjectPtr> m_data;
};

inline std::size_t Dictionary::size() const
{
    return m_entries.size();
}
inline bool Dictionary::empty() const
{
    return m_entries.empty();
}
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const
{
    return m_entries.begin();
}
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const
{
    return m_entries.end();
}

}
