#pragma once

// `pontis --new DIR [--name NAME]`: a minimal bundle that runs at once, with
// the page's declarations beside it so an editor checks its script.

#include <string>
#include <string_view>

namespace pontis::host {

// "Notes App" → "org.example.notesapp".
std::string identifier_for_name(std::string const& name);

// Writes the bundle into `dir` (made if missing; it must be empty). Answers
// false and says why in `error` otherwise.
bool write_new_bundle(std::string const& dir, std::string name, std::string_view declarations, std::string* error);

}
