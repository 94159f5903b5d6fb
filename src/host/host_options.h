#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pontis::host {

struct Options {
    std::string bundle_path;
    std::vector<std::string> links; // scheme links to hand to the running shell
    bool inspector { false };
    bool verbose { false };
    bool show_help { false };
    bool show_version { false };
    bool register_entry { false };
    // --watch: reload the page when the bundle's resources change.
    bool watch { false };
    // --new DIR [--name NAME]: write a new bundle and exit.
    std::string new_bundle_dir;
    std::string new_bundle_name;
    // --package BUNDLE --format deb [--output DIR]: build a package and exit.
    bool package { false };
    std::string package_format { "deb" };
    std::string package_output { "." };
};

// Parses the command line; nothing (and `error`) for an unknown switch.
std::optional<Options> parse_options(int argc, char** argv, std::string* error);
std::string usage_text();

}
