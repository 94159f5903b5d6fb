#pragma once

// Save names under the file types a save panel allows: a name the user
// chose keeps an allowed extension and gets the first allowed one otherwise.

#include <string>
#include <vector>

namespace pontis::platform {

// Whether the extension of `name` (after its last dot, any case) is one of
// `types`; any name passes when `types` is empty.
bool has_allowed_type(std::string const& name, std::vector<std::string> const& types);

// `name` with the first of `types` appended when its own extension is not
// allowed ("report.pdf" under txt becomes "report.pdf.txt").
std::string with_allowed_type(std::string const& name, std::vector<std::string> const& types);

// The name a panel proposes: the extension of `name` replaced by the first
// allowed one when it is not allowed ("report.pdf" under txt: "report.txt").
std::string proposed_name(std::string const& name, std::vector<std::string> const& types);

}
