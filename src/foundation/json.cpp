/*
 * Converts between Value trees and JSON text, with the nlohmann library's ordered_json tree as the
 * step in between. Writing goes through to_json and then dump, both inside write_json, which turns
 * every exception into an empty result and a reason; the JSONString pair adds the log line.
 * Reading goes through the library's parser and then from_json, with entry points that differ in
 * what they accept at the top level and in whether they log.
 */
#include "foundation/json.h"

#include "foundation/log.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace pontis {

using Json = nlohmann::ordered_json;

namespace {

// Thrown at whatever depth the bad value sits, so one such item abandons the whole write;
// write_json catches it as a std::exception and passes its text on.
class Unwritable : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Recurses through arrays and dictionaries, keeping the order in which they iterate. A value that
// matches none of the tests ends at the last throw.
Json to_json(Value const& value)
{
    if (value.is_null())
        return nullptr;
    if (value.is_bool())
        return value.as_bool();
    if (value.is_number()) {
        // The 2^53 bound below keeps the cast to int64 in range: 3.0 is written as 3, while 1e300
        // stays a double.
        double d = value.as_number();
        // The library would write NaN and infinity as null without an error, so they have to be
        // stopped here.
        if (!std::isfinite(d))
            throw Unwritable("Invalid number value (NaN or infinity) in JSON write");
        // Whole numbers are written without a fraction, as number objects do.
        if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
            return static_cast<std::int64_t>(d);
        return d;
    }
    if (value.is_string())
        return value.as_string();
    if (value.is_array()) {
        Json out = Json::array();
        for (auto const& item : value.as_array())
            out.push_back(to_json(item));
        return out;
    }
    if (value.is_dictionary()) {
        Json out = Json::object();
        for (auto const& [key, item] : value.as_dictionary())
            out[key] = to_json(item);
        return out;
    }
    // Empty is not null: Null was written as JSON null above, but an empty value has no JSON form
    // and fails the write.
    if (value.is_empty())
        throw Unwritable("Invalid value (nothing) in JSON write");
    if (value.is_date())
        throw Unwritable("Invalid type in JSON write (date)");
    throw Unwritable("Invalid type in JSON write (native object)");
}

Value from_json(Json const& json)
{
    switch (json.type()) {
    case Json::value_t::null:
        return Null {};
    case Json::value_t::boolean:
        return json.get<bool>();
    case Json::value_t::number_integer:
        // Numbers in a Value are doubles, so integers beyond 2^53 may round: 9007199254740993
        // becomes 9007199254740992.
        return static_cast<double>(json.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return static_cast<double>(json.get<std::uint64_t>());
    case Json::value_t::number_float:
        return json.get<double>();
    case Json::value_t::string:
        return json.get<std::string>();
    case Json::value_t::array: {
        Array out;
        out.reserve(json.size());
        for (auto const& item : json)
            out.push_back(from_json(item));
        return out;
    }
    case Json::value_t::object: {
        Dictionary out;
        for (auto const& [key, item] : json.items())
            out.set(key, from_json(item));
        return out;
    }
    default:
        return {};
    }
}

// The shared body of both JSONString overloads. The error line needs one "%@", which takes the
// reason from write_json.
std::optional<std::string> collection_json(Value const& value, std::string_view error_line)
{
    std::string error;
    auto text = write_json(value, true, &error);
    if (!text)
        log_format(error_line, error);
    return text;
}

}

std::optional<std::string> write_json(Value const& value, bool pretty, std::string* error)
{
    try {
        // Invalid UTF-8 in a text is an error, not something to patch over.
        return to_json(value).dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::strict);
    } catch (std::exception const& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

std::optional<std::string> JSONString(Array const& array)
{
    return collection_json(array, "NSArray JSONString error: %@");
}

std::optional<std::string> JSONString(Dictionary const& dictionary)
{
    return collection_json(dictionary, "NSDictionary JSONString error: %@");
}

std::optional<Value> parse_json(std::string_view text)
{
    // The false turns exceptions off, so bad text comes back as a discarded value. The text "null"
    // is valid and gives a Null, not nullopt.
    auto json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return from_json(json);
}

Value parse_json_collection(std::string_view text)
{
    auto value = parse_json(text);
    if (!value || !(value->is_array() || value->is_dictionary()))
        return {};
    return std::move(*value);
}

Value JSONObject(std::string_view text)
{
    try {
        // Parses with exceptions on, unlike parse_json, because the exception carries the byte
        // position that is logged below.
        auto json = Json::parse(text.begin(), text.end());
        if (!json.is_array() && !json.is_object()) {
            log_format("NSString JSONObject error: %@", "JSON text did not start with array or object");
            return {};
        }
        return from_json(json);
    } catch (Json::parse_error const& e) {
        // The parser's own message quotes the text it read, which may be
        // anything a file holds; the place alone goes to the log.
        log_format("NSString JSONObject error: %@", "syntax error at byte " + std::to_string(e.byte));
        return {};
    } catch (std::exception const& e) {
        log_format("NSString JSONObject error: %@", e.what());
        return {};
    }
}

}
