#pragma once

// The environment of programs the shell starts for the user.
//
// At start-up the shell changes a few variables of its own environment for
// itself and for the engine's processes, which inherit them: the display
// backend, the accessibility and compositing switches, the log level. A
// program the page starts (a Task), an application or a link's handler must
// not inherit those choices: a browser opened with the accessibility bridge
// refused stays without it for its whole life. Each change is recorded, with
// the value it replaced, in one variable that the engine's processes inherit
// too, so every process of the shell can give its programs the environment
// as the user had it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pontis::platform {

class LaunchEnvironment {
public:
    // The variable that carries the record.
    static constexpr char const* RecordVariable = "PONTIS_LAUNCH_ENVIRONMENT";

    // Sets `name` in this process's environment (removes it for nullopt),
    // recording the value it had before the first change.
    static void change(std::string const& name, std::optional<std::string> const& value);

    // What programs started for the user differ by from this process's
    // environment: each changed variable with its value from before
    // (nullopt: it was not set), and the record itself (not set).
    using Restore = std::pair<std::string, std::optional<std::string>>;
    static std::vector<Restore> restores();

    // `environment` ("NAME=value" entries, as `environ` holds them) as
    // programs started for the user should have it.
    class Entries {
    public:
        explicit Entries(std::vector<std::string> entries);
        Entries(Entries const&) = delete;
        Entries& operator=(Entries const&) = delete;
        std::vector<std::string> const& entries() const { return m_entries; }
        // For exec and spawn calls: null-terminated, valid while this lives.
        char** envp() { return m_pointers.data(); }

    private:
        std::vector<std::string> m_entries;
        std::vector<char*> m_pointers;
    };
    static Entries for_programs(char const* const* environment);

    // The record's text, and reading it back (exposed for tests).
    static std::string encode(std::vector<Restore> const&);
    static std::vector<Restore> decode(std::string const&);
};

}
