/*
 * Converts a stored preference to the type a reader asks for, choosing by the kind it was written
 * as. Numbers come from the integer or the real field, and texts are parsed from their start, so
 * trailing characters do not spoil a read. What cannot be converted gives zero, false or nothing
 * instead of an error.
 */
#include "platform/preference_reads.h"

#include "foundation/text_numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace pontis::platform::preference_reads {

namespace {

using Kind = StoredPreference::Kind;

// The type sets the precision: the digits are the fewest that read back as the same T.
template<typename T>
std::string shortest_text(T number)
{
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number < 0 ? "-inf" : "inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::string_view skip_space(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

double leading_double(std::string_view text)
{
    text = skip_space(text);
    // from_chars takes a minus sign but not a plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // "3.5 kg" gives 3.5; text without a number, or one out of range such as "1e999", gives 0.
    return result.ec == std::errc() ? value : 0;
}

bool leading_boolean(std::string_view text)
{
    text = skip_space(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    // "007" leaves "7" and is true; "-0" leaves nothing and is false.
    while (!text.empty() && text.front() == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    char c = text.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::int64_t truncate_to_integer(double number)
{
    if (std::isnan(number))
        return 0;
    // The bound is 2^63, one above the largest int64, which a double cannot represent. Casting a
    // value outside the range is undefined, so both ends are clamped first.
    if (number >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (number <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

std::string file_url_for_path(std::string const& path)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            url += static_cast<char>(c);
        else
            url += { '%', hex[c >> 4], hex[c & 0xf] };
    }
    return url;
}

bool holds_integer(StoredPreference const& stored)
{
    return stored.kind == Kind::Integer || stored.kind == Kind::Boolean;
}

double number_of(StoredPreference const& stored)
{
    return holds_integer(stored) ? static_cast<double>(stored.integer) : stored.real;
}

}

std::optional<std::string> string_of(StoredPreference const& stored)
{
    switch (stored.kind) {
    case Kind::String:
    case Kind::Url:
        return stored.text;
    case Kind::Integer:
    case Kind::Boolean:
        return std::to_string(stored.integer);
    case Kind::Float:
        // Narrowed back to float first; as a double, the widened 0.1f would print as
        // 0.10000000149011612.
        return shortest_text(static_cast<float>(stored.real));
    case Kind::Double:
        return shortest_text(stored.real);
    case Kind::Object:
    case Kind::Unknown:
        break;
    }
    return std::nullopt;
}

std::int64_t integer_of(StoredPreference const& stored)
{
    if (holds_integer(stored))
        return stored.integer;
    if (stored.is_number())
        return truncate_to_integer(stored.real);
    if (stored.kind == Kind::String)
        return leading_integer(stored.text);
    return 0;
}

bool bool_of(StoredPreference const& stored)
{
    if (stored.is_number())
        return number_of(stored) != 0;
    if (stored.kind == Kind::String)
        return leading_boolean(stored.text);
    return false;
}

double double_of(StoredPreference const& stored)
{
    if (stored.is_number())
        return number_of(stored);
    if (stored.kind == Kind::String)
        return leading_double(stored.text);
    return 0;
}

std::optional<std::string> url_of(StoredPreference const& stored)
{
    if (stored.kind == Kind::Url)
        return stored.text;
    if (stored.kind == Kind::String && !stored.text.empty() && stored.text.front() == '/')
        return file_url_for_path(stored.text);
    return std::nullopt;
}

Value plain_object_of(StoredPreference const& stored)
{
    switch (stored.kind) {
    case Kind::String:
    case Kind::Url:
        return stored.text;
    case Kind::Boolean:
        return stored.integer != 0;
    case Kind::Integer:
        // Integers beyond 2^53 in magnitude may be rounded here, while integer_of returns them
        // exactly.
        return static_cast<double>(stored.integer);
    case Kind::Float:
    case Kind::Double:
        return stored.real;
    case Kind::Object:
    case Kind::Unknown:
        break;
    }
    return {};
}

}
