/*
 * Translates typed preference reads and writes into operations on stored entries. A write tags its
 * value with a kind and passes it to keep(); a read fetches the entry with find() and lets the
 * shared rules convert it from whatever kind it was kept as. Objects are the exception: they
 * travel as JSON text and are parsed again on each read.
 */
#include "platform/kept_preferences_store.h"

#include "foundation/json.h"
#include "foundation/log.h"

namespace pontis::platform {

namespace reads = preference_reads;
using Kind = StoredPreference::Kind;

namespace {

// Undoes the one-element wrapping done by set_object: "[5]" gives 5. Text that parses to something
// else, such as "[1,2]" with its two elements, gives an empty value instead of a partial one.
Value object_from_text(std::string const& text)
{
    Value parsed = JSONObject(text);
    if (!parsed.is_array() || parsed.as_array().size() != 1)
        return {};
    return parsed.as_array().front();
}

}

std::optional<std::string> KeptPreferencesStore::string_for_key(std::string const& key)
{
    auto stored = find(key);
    return stored ? reads::string_of(*stored) : std::nullopt;
}

std::int64_t KeptPreferencesStore::integer_for_key(std::string const& key)
{
    auto stored = find(key);
    return stored ? reads::integer_of(*stored) : 0;
}

bool KeptPreferencesStore::bool_for_key(std::string const& key)
{
    auto stored = find(key);
    return stored && reads::bool_of(*stored);
}

float KeptPreferencesStore::float_for_key(std::string const& key)
{
    // Goes through the double read, so a missing key gives 0 here as well.
    return static_cast<float>(double_for_key(key));
}

double KeptPreferencesStore::double_for_key(std::string const& key)
{
    auto stored = find(key);
    return stored ? reads::double_of(*stored) : 0;
}

std::optional<std::string> KeptPreferencesStore::url_for_key(std::string const& key)
{
    auto stored = find(key);
    return stored ? reads::url_of(*stored) : std::nullopt;
}

std::optional<Dictionary> KeptPreferencesStore::dictionary_for_key(std::string const& key)
{
    // Reading through object_for_key lets a dictionary kept as JSON text be parsed first; a value
    // of another type counts as no dictionary.
    Value value = object_for_key(key);
    if (!value.is_dictionary())
        return std::nullopt;
    return value.as_dictionary();
}

Value KeptPreferencesStore::object_for_key(std::string const& key)
{
    auto stored = find(key);
    if (!stored)
        return {};
    if (stored->kind == Kind::Object)
        return object_from_text(stored->text);
    return reads::plain_object_of(*stored);
}

bool KeptPreferencesStore::set_string(std::string const& key, std::string const& value)
{
    return keep(key, { Kind::String, value, 0, 0 });
}

bool KeptPreferencesStore::set_integer(std::string const& key, std::int64_t value)
{
    return keep(key, { Kind::Integer, {}, value, 0 });
}

bool KeptPreferencesStore::set_bool(std::string const& key, bool value)
{
    // The flag lives in the integer field as 1 or 0; the kind is what tells it apart from a kept
    // integer.
    return keep(key, { Kind::Boolean, {}, value ? 1 : 0, 0 });
}

bool KeptPreferencesStore::set_float(std::string const& key, float value)
{
    // Kept widened: a double holds every single-precision value exactly.
    return keep(key, { Kind::Float, {}, 0, static_cast<double>(value) });
}

bool KeptPreferencesStore::set_double(std::string const& key, double value)
{
    return keep(key, { Kind::Double, {}, 0, value });
}

bool KeptPreferencesStore::set_url(std::string const& key, std::string const& absolute_url)
{
    return keep(key, { Kind::Url, absolute_url, 0, 0 });
}

bool KeptPreferencesStore::set_object(std::string const& key, Value const& value)
{
    // Storing an empty value means deleting the key, so the result is that of the removal.
    if (value.is_empty())
        return remove(key);
    std::string error;
    auto text = write_json(Array { value }, false, &error);
    // On failure keep() is not reached, so an entry already under this key stays as it was.
    if (!text) {
        log_format("Preferences store error: %@ cannot be kept: %@", key, error);
        return false;
    }
    return keep(key, { Kind::Object, std::move(*text), 0, 0 });
}

Dictionary KeptPreferencesStore::dictionary_representation()
{
    Dictionary all;
    for (auto const& key : keys()) {
        // Each key is looked up again after the listing, so an entry that has gone since, or whose
        // text does not parse, is left out.
        Value value = object_for_key(key);
        if (!value.is_empty())
            all.set(key, std::move(value));
    }
    return all;
}

}
