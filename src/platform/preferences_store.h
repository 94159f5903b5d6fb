#pragma once

// The user's preferences for the application: a persistent, typed key-value
// store shared by every process of the application (the host and each web
// process open the same one).
//
// Reads are the store's typed reads: a value of another kind is converted
// where that makes sense (a number read as text, a text read as a number)
// and a missing key reads as the fallback each reader names.

#include "foundation/value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pontis::platform {

class PreferencesStore {
public:
    using Observer = std::function<void()>;
    using ObserverId = std::uint64_t;

    virtual ~PreferencesStore() = default;

    // Typed reads.
    virtual std::optional<std::string> string_for_key(std::string const& key) = 0; // nothing when missing
    virtual std::int64_t integer_for_key(std::string const& key) = 0;              // 0 when missing
    virtual bool bool_for_key(std::string const& key) = 0;                         // false when missing
    virtual float float_for_key(std::string const& key) = 0;                       // 0 when missing
    virtual double double_for_key(std::string const& key) = 0;                     // 0 when missing
    // The URL's absolute text; nothing when missing.
    virtual std::optional<std::string> url_for_key(std::string const& key) = 0;
    // Nothing when missing or when the value is not a dictionary.
    virtual std::optional<Dictionary> dictionary_for_key(std::string const& key) = 0;
    // The stored value as it is (a URL as its text); empty when missing.
    virtual Value object_for_key(std::string const& key) = 0;

    // Typed writes. Each is durable once it returns true.
    virtual bool set_string(std::string const& key, std::string const& value) = 0;
    virtual bool set_integer(std::string const& key, std::int64_t value) = 0;
    virtual bool set_bool(std::string const& key, bool value) = 0;
    virtual bool set_float(std::string const& key, float value) = 0;
    virtual bool set_double(std::string const& key, double value) = 0;
    // `absolute_url` must already be a URL's absolute text.
    virtual bool set_url(std::string const& key, std::string const& absolute_url) = 0;
    // Arrays, dictionaries and plain values; false for what the store cannot
    // keep (dates, native objects).
    virtual bool set_object(std::string const& key, Value const& value) = 0;
    virtual bool remove(std::string const& key) = 0;
    // Writes out anything not yet on disk.
    virtual bool synchronize() = 0;
    // Opens the store's file again (after it was replaced or created anew).
    virtual void reset() = 0;

    // Every key with its value, as object_for_key gives it.
    virtual Dictionary dictionary_representation() = 0;
    // The file that holds the store.
    virtual std::string file_path() const = 0;

    // Observers hear of every change, whoever made it: this store's own
    // writes on the writing thread before the write returns, writes by
    // other processes on the main queue.
    virtual ObserverId add_observer(Observer) = 0;
    virtual void remove_observer(ObserverId) = 0;
};

}
