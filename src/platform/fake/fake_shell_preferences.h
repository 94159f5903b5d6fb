/*
 * Serves boolean preferences from a map the test fills, and records reset and synchronize calls
 * both as counters and as journal notes, which keep their order relative to other noted events.
 */
#pragma once

#include "platform/fake/journal.h"
#include "platform/shell_preferences.h"

#include <map>

namespace pontis::fake {

class FakeShellPreferences final : public platform::ShellPreferences {
public:
    std::optional<bool> bool_value(std::string const& key) const override
    {
        auto it = values.find(key);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    std::string file_path() const override { return path; }
    /* Only records the call: the entries in values stay as they are. */
    void reset() override
    {
        Journal::note("preferences: reset");
        ++resets;
    }
    void synchronize() override
    {
        Journal::note("preferences: synchronize");
        ++synchronizations;
    }

    std::map<std::string, bool> values;
    std::string path;
    int resets { 0 };
    int synchronizations { 0 };
};

}
