/*
 * Keeps a record of changed environment variables inside the environment itself, and uses it to
 * rebuild the earlier environment for started programs. change() decodes the record, adds the old
 * value of a newly changed variable and writes the record back before touching the variable.
 * for_programs() reads the same record, drops the entries it names and appends the recorded
 * values. Since the state lives in the process environment, change() must not run while other
 * threads read or write it.
 */
#include "platform/launch_environment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pontis::platform {

namespace {

// strchr also matches the terminating zero of its set, so a zero byte counts as plain here;
// escaped() excludes it separately.
bool plain(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("._-/:,+@", c);
}

// Escapes the record's own separators along with other unusual bytes: "a;b%" becomes "a%3Bb%25".
// The loop variable is unsigned so that bytes above 127 give digit indexes from 0 to 15.
std::string escaped(std::string const& text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (plain(c) && c != 0) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

int hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        int high = i + 1 < text.size() ? hex(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? hex(text[i + 2]) : -1;
        // A '%' cut short by the end of the text, as in "%3", fails like a wrong digit does. "%3B"
        // gives 3 * 16 + 11 = 59, which is ';'.
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

bool valid_name(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}

// One entry per variable, separated by ';': "NAME" when it was not set,
// "NAME=value" with the value's bytes outside a plain set as %XX.
std::string LaunchEnvironment::encode(std::vector<Restore> const& restores)
{
    std::string out;
    for (auto const& [name, value] : restores) {
        if (!out.empty())
            out += ';';
        // Names are written unescaped, so only those that pass valid_name() can be read back by
        // decode().
        out += name;
        if (value)
            out += '=' + escaped(*value);
    }
    return out;
}

std::vector<LaunchEnvironment::Restore> LaunchEnvironment::decode(std::string const& text)
{
    std::vector<Restore> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view entry(text.data() + start, end - start);
        // Advanced before the checks below, so that skipping a damaged entry still moves on to the
        // next one.
        start = end + 1;
        std::size_t equals = entry.find('=');
        std::string_view name = entry.substr(0, equals);
        // A damaged entry restores nothing rather than something wrong.
        if (!valid_name(name))
            continue;
        std::optional<std::string> value;
        // The '=' separates an empty value from an unset variable: "A;B=;C=x%3By" gives A as not
        // set, B as empty and C as "x;y".
        if (equals != std::string_view::npos) {
            value = unescaped(entry.substr(equals + 1));
            if (!value)
                continue;
        }
        out.emplace_back(std::string(name), std::move(value));
    }
    return out;
}

void LaunchEnvironment::change(std::string const& name, std::optional<std::string> const& value)
{
    char const* record = std::getenv(RecordVariable);
    auto restores = decode(record ? record : "");
    // Only the first change is recorded. If A goes from 1 to 2 and then to 3, the record keeps 1;
    // recording again would restore the shell's own 2.
    bool recorded = std::any_of(restores.begin(), restores.end(), [&](Restore const& r) { return r.first == name; });
    if (!recorded) {
        char const* before = std::getenv(name.c_str());
        restores.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        setenv(RecordVariable, encode(restores).c_str(), 1);
    }
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

std::vector<LaunchEnvironment::Restore> LaunchEnvironment::restores()
{
    char const* record = std::getenv(RecordVariable);
    auto out = decode(record ? record : "");
    // Listing the record as not set makes for_programs() drop it from what programs receive.
    if (record)
        out.emplace_back(RecordVariable, std::nullopt);
    return out;
}

LaunchEnvironment::Entries::Entries(std::vector<std::string> entries)
    : m_entries(std::move(entries))
{
    // The pointers are taken from the strings in their final place, after the move into the
    // member. The list must not grow or be copied afterwards, since a short string may hold its
    // text inside the string object itself.
    for (auto& entry : m_entries)
        m_pointers.push_back(entry.data());
    m_pointers.push_back(nullptr);
}

// The restores come from this process's own record, not from the `environment` passed in; a null
// `environment` counts as empty.
LaunchEnvironment::Entries LaunchEnvironment::for_programs(char const* const* environment)
{
    auto const restores = LaunchEnvironment::restores();
    auto restored = [&](std::string_view entry) {
        auto name = entry.substr(0, entry.find('='));
        return std::any_of(restores.begin(), restores.end(), [&](Restore const& r) { return r.first == name; });
    };
    std::vector<std::string> out;
    for (auto* entry = environment; entry && *entry; ++entry) {
        if (!restored(*entry))
            out.emplace_back(*entry);
    }
    // With "A=2" and "B=3" passed in and A recorded as 1, the result is "B=3", "A=1". Had A been
    // recorded as not set, only "B=3" would remain.
    for (auto const& [name, value] : restores) {
        if (value)
            out.push_back(name + '=' + *value);
    }
    return Entries(std::move(out));
}

}
