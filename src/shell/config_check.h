#pragma once

// Checks a bundle's info.json and public/config.json before the shell uses
// them, and says what is wrong in the developer's terms: the file, the key,
// what was expected and, for a misspelt name, the nearest known one. The
// shell runs on whatever it can use; these are only words.

#include <string>
#include <string_view>
#include <vector>

namespace pontis::shell {

struct ConfigProblem {
    enum class Severity { Error, Warning };
    Severity severity;
    // "PATH: ..." or "PATH:LINE:COLUMN: ..." for a parse error.
    std::string message;
};

std::vector<ConfigProblem> check_info_file(std::string const& path);
std::vector<ConfigProblem> check_config_file(std::string const& path, std::vector<std::string_view> const& command_names);
// Both files of the bundle at `bundle_root`.
std::vector<ConfigProblem> check_bundle_files(std::string const& bundle_root);

// The candidate closest to `word` by edit distance (adjacent swaps count
// once), or empty when none is close enough to be a likely misspelling.
std::string nearest_name(std::string_view word, std::vector<std::string_view> const& candidates);

}
