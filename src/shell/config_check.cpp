/*
 * Turns a bundle's two JSON files into a list of readable problems; it changes nothing and leaves
 * the reaction to its caller. Both files take the same path: `parse_file` reads the text, the top
 * level must be an object, and `check_keys` compares its members with a fixed table of names and
 * types. Rules that a table cannot express, such as command names and paired window limits, are
 * tested after that. Problems are appended in the order of the checks, and unknown names may get a
 * suggestion from `nearest_name`.
 */
#include "shell/config_check.h"

#include "commands/configured_commands.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace pontis::shell {

namespace {

using Json = nlohmann::ordered_json;
using Severity = ConfigProblem::Severity;

// One row of a table of known keys. `type` is both the test that `has_type` picks and the wording
// of the message, so a new type needs a branch there.
struct Key {
    std::string_view name;
    // "string", "number", "object", "array of strings"
    std::string_view type;
};

constexpr Key info_keys[] = {
    { "name", "string" },
    { "identifier", "string" },
    { "version", "string" },
    { "urlSchemes", "array of strings" },
    { "consumerKey", "string" },
    { "consumerSecret", "string" },
    { "icon", "string" },
    { "categories", "array of strings" },
    { "description", "string" },
    { "maintainer", "string" },
};

constexpr Key config_keys[] = {
    { "plugins", "object" },
    { "window", "object" },
    { "trustedOrigins", "array of strings" },
};

constexpr Key window_keys[] = {
    { "width", "number" },
    { "height", "number" },
    { "min_width", "number" },
    { "min_height", "number" },
    { "max_width", "number" },
    { "max_height", "number" },
    { "title", "string" },
    { "position", "string" },
};

// A type text without a branch here is accepted for every value, so the texts in the tables must
// match these exactly.
bool has_type(Json const& value, std::string_view type)
{
    if (type == "string")
        return value.is_string();
    if (type == "number")
        return value.is_number();
    if (type == "object")
        return value.is_object();
    // An empty array passes, since `all_of` is true when there is nothing to test.
    if (type == "array of strings")
        return value.is_array() && std::all_of(value.begin(), value.end(), [](Json const& v) { return v.is_string(); });
    return true;
}

std::string kind_of(Json const& value)
{
    if (value.is_array())
        return "an array";
    if (value.is_object())
        return "an object";
    if (value.is_string())
        return "a string";
    if (value.is_number())
        return "a number";
    if (value.is_boolean())
        return "a boolean";
    return "null";
}

std::string with_article(std::string_view type)
{
    return (type.starts_with("a") || type.starts_with("o") ? "an " : "a ") + std::string(type);
}

// The text's line and column (both from 1) of a byte offset.
std::pair<std::size_t, std::size_t> line_and_column(std::string const& text, std::size_t offset)
{
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return { line, column };
}

// Reads and parses; a problem is added for an unreadable or invalid file.
std::optional<Json> parse_file(std::string const& path, std::vector<ConfigProblem>& problems, bool required)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Both callers pass false. They tell a missing file, which leaves `problems` empty, from a
        // broken one, which has added an entry.
        if (required)
            problems.push_back({ Severity::Error, path + ": missing or not readable" });
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    try {
        return Json::parse(text);
    } catch (Json::parse_error const& e) {
        // The parser's byte is the one after the fault; the reader wants the fault itself.
        auto [line, column] = line_and_column(text, e.byte > 0 ? e.byte - 1 : 0);
        // The library's text begins with its own exception id and position. The position already
        // stands in front of the message, so only the part from "syntax error" on is kept, or all
        // of it if that phrase is absent.
        std::string what = e.what();
        if (auto at = what.find("syntax error"); at != std::string::npos)
            what = what.substr(at);
        problems.push_back({ Severity::Error,
            path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": not valid JSON (" + what + "); the file is ignored" });
        return std::nullopt;
    }
}

// N is deduced from the table, so a new row is covered without further change. `prefix` appears in
// messages only: with "window." a misspelt `widht` is reported as `window.widht`, while the lookup
// uses the bare name.
template<std::size_t N>
void check_keys(
    std::string const& path, std::string const& prefix, Json const& object, Key const (&known)[N], std::vector<ConfigProblem>& problems)
{
    std::vector<std::string_view> names;
    for (auto const& key : known)
        names.push_back(key.name);
    for (auto const& [name, value] : object.items()) {
        // The lookup is case-sensitive: `Width` is unknown here, yet `nearest_name` ignores case
        // and suggests `width`.
        auto key = std::find_if(std::begin(known), std::end(known), [&](Key const& k) { return k.name == name; });
        if (key == std::end(known)) {
            auto nearest = nearest_name(name, names);
            problems.push_back({ Severity::Warning,
                path + ": unknown key `" + prefix + name + "`"
                    + (nearest.empty() ? "; known keys are " +
                                [&] {
                                    std::string list;
                                    for (auto n : names)
                                        list += (list.empty() ? "" : ", ") + std::string(n);
                                    return list;
                                }()
                                       : "; did you mean `" + prefix + nearest + "`?") });
            continue;
        }
        if (!has_type(value, key->type))
            problems.push_back({ Severity::Warning,
                path + ": `" + prefix + name + "` should be " + with_article(key->type) + ", not " + kind_of(value) + "; it is ignored" });
    }
}

}

// Computes the edit distance to each candidate and keeps the smallest one within the limit. On a
// tie the earlier candidate stays, so the order of the candidates matters.
std::string nearest_name(std::string_view word, std::vector<std::string_view> const& candidates)
{
    // `std::tolower` is undefined for negative values other than EOF, hence the step through
    // unsigned char.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    auto distance = [&](std::string_view a, std::string_view b) {
        // Optimal string alignment: insertions, deletions, substitutions and adjacent swaps.
        std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
        // `d[i][j]` is the cost of turning the first i letters of `a` into the first j of `b`.
        // Against an empty text that is i deletions or j insertions, which fills the first column
        // and row.
        for (std::size_t i = 0; i <= a.size(); ++i)
            d[i][0] = i;
        for (std::size_t j = 0; j <= b.size(); ++j)
            d[0][j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i) {
            for (std::size_t j = 1; j <= b.size(); ++j) {
                std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
                d[i][j] = std::min({ d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost });
                // A swap looks two letters back on both sides, hence the tests for more than 1. It
                // makes `widht` to `width` cost 1 instead of 2; for five letters the limit is 1,
                // so without this step there would be no suggestion.
                if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                    d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
        return d[a.size()][b.size()];
    };
    std::string best;
    std::size_t best_distance = 0;
    for (auto candidate : candidates) {
        auto d = distance(word, candidate);
        // A third of the word may be wrong, and at least one letter.
        std::size_t allowed = std::max<std::size_t>(1, std::max(word.size(), candidate.size()) / 3);
        if (d <= allowed && (best.empty() || d < best_distance)) {
            best = std::string(candidate);
            best_distance = d;
        }
    }
    return best;
}

std::vector<ConfigProblem> check_info_file(std::string const& path)
{
    std::vector<ConfigProblem> problems;
    auto info = parse_file(path, problems, false);
    if (!info) {
        if (problems.empty())
            problems.push_back({ Severity::Warning, path + ": missing; the app is named after its folder and has no identifier" });
        return problems;
    }
    if (!info->is_object()) {
        problems.push_back({ Severity::Error, path + ": the top level should be an object, not " + kind_of(*info) });
        return problems;
    }
    check_keys(path, "", *info, info_keys, problems);
    // Only presence counts here; an `identifier` of the wrong type has already been reported by
    // `check_keys`.
    if (!info->contains("identifier"))
        problems.push_back({ Severity::Warning,
            path
                + ": no `identifier`: the app shares its preferences and data with every bundle that has none (org.pontis.app); "
                  "add one such as \"org.example.notes\"" });
    return problems;
}

std::vector<ConfigProblem> check_config_file(std::string const& path, std::vector<std::string_view> const& command_names)
{
    std::vector<ConfigProblem> problems;
    auto config = parse_file(path, problems, false);
    if (!config) {
        if (problems.empty())
            problems.push_back({ Severity::Warning, path + ": missing; the page gets Pontis, Pontis.Window and Pontis.Menu only" });
        return problems;
    }
    if (!config->is_object()) {
        problems.push_back(
            { Severity::Error, path + ": the top level should be an object, not " + kind_of(*config) + "; the file is ignored" });
        return problems;
    }
    check_keys(path, "", *config, config_keys, problems);
    // A `plugins` of another type was reported just above, so it is passed over without a second
    // message.
    if (auto plugins = config->find("plugins"); plugins != config->end() && plugins->is_object()) {
        for (auto const& [name, value] : plugins->items()) {
            if (std::find(command_names.begin(), command_names.end(), name) != command_names.end())
                continue;
            auto nearest = nearest_name(name, command_names);
            std::string known;
            for (auto n : command_names)
                known += (known.empty() ? "" : ", ") + std::string(n);
            problems.push_back({ Severity::Warning,
                path + ": `plugins` names the unknown command `" + name + "`"
                    + (nearest.empty() ? "; known commands are " + known : "; did you mean `" + nearest + "`?")
                    + " (it is not installed)" });
        }
    }
    if (auto window = config->find("window"); window != config->end() && window->is_object()) {
        check_keys(path, "window.", *window, window_keys, problems);
        // The string test must come before `get<std::string>`, which throws for any other type.
        if (auto position = window->find("position"); position != window->end() && position->is_string() && *position != "center")
            problems.push_back({ Severity::Warning,
                path + ": `window.position` is \"" + position->get<std::string>() + "\"; the one known position is \"center\"" });
        // Compares presence, not values. With only `min_width` set, the first pair differs and the
        // message says that `window.min_width` needs `window.min_height`; with both or neither
        // set, nothing is added.
        for (auto [a, b] : { std::pair { "min_width", "min_height" }, std::pair { "max_width", "max_height" } }) {
            if (window->contains(a) != window->contains(b))
                problems.push_back({ Severity::Warning,
                    path + ": `window." + std::string(window->contains(a) ? a : b) + "` applies only together with `window."
                        + std::string(window->contains(a) ? b : a) + "`" });
        }
    }
    return problems;
}

std::vector<ConfigProblem> check_bundle_files(std::string const& bundle_root)
{
    namespace fs = std::filesystem;
    // The information file sits at the bundle's root, the configuration under `resources/public`.
    // Problems of the first are listed before those of the second.
    auto problems = check_info_file((fs::path(bundle_root) / "info.json").string());
    auto config = check_config_file(
        (fs::path(bundle_root) / "resources" / "public" / "config.json").string(), commands::configured_command_names());
    problems.insert(problems.end(), config.begin(), config.end());
    return problems;
}

}
