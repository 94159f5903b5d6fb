#pragma once

// The typed reads of the preferences, whatever keeps them. A store keeps
// each value with the kind it was written as and hands it back as a
// StoredPreference; these rules give every typed read of it, so any store
// converts a number read as text, or a text read as a number, alike.

#include "foundation/value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pontis::platform {

struct StoredPreference {
    // The kinds of the typed writes; Object is set_object's value, kept in
    // whatever form the store chose (its reads are the store's own).
    enum class Kind { String, Integer, Boolean, Float, Double, Url, Object, Unknown };

    Kind kind { Kind::Unknown };
    std::string text;           // String, Url and Object
    std::int64_t integer { 0 }; // Integer and Boolean (0 or 1)
    double real { 0 };          // Float (widened) and Double

    bool is_number() const { return kind == Kind::Integer || kind == Kind::Boolean || kind == Kind::Float || kind == Kind::Double; }
};

namespace preference_reads {

// A text as is, a URL as its text, a number as its shortest exact text
// ("0.1" for the float 0.1f); nothing for other kinds.
std::optional<std::string> string_of(StoredPreference const&);
// A number with its fraction dropped (saturating), a text's leading
// integer; 0 for other kinds.
std::int64_t integer_of(StoredPreference const&);
// A number that is not 0; a text that, after space, a sign and leading
// zeros, starts with Y, T or a digit 1 to 9 ("YES", "true", "1").
bool bool_of(StoredPreference const&);
// A number, a text's leading number; 0 for other kinds.
double double_of(StoredPreference const&);
// A URL's text; a text holding an absolute path stands for that file.
std::optional<std::string> url_of(StoredPreference const&);
// The value as object_for_key gives it, for every kind but Object.
Value plain_object_of(StoredPreference const&);

}

}
