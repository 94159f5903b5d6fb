#pragma once

// The words of the reference: one Markdown file per exported class
// (docs/api/<Class>.md) with the class's introduction and one `##` section
// per member. A section's heading names the member as the page writes it and
// gives the types that the export table cannot know:
//
//     ## notify(options: NotificationOptions): void
//     ## openURL(url, inBackground?)
//     ## badge
//
// Fenced `ts` blocks of the introduction are type declarations that the
// generated declarations take over.

#include <optional>
#include <string>
#include <vector>

namespace pontis::reference {

struct Parameter {
    std::string name;
    bool optional { false };
    std::string type; // empty: the table's type
};

struct MemberProse {
    std::string name;
    bool has_parameters { false };
    std::vector<Parameter> parameters;
    std::string result; // empty: the table's type
    std::string text;
    int line { 0 };
};

struct ClassProse {
    std::string path;
    std::string title;
    std::string intro;
    std::vector<std::string> declarations;
    std::vector<MemberProse> members;
};

struct ProseError {
    std::string message;
};

// Reads one file; problems of its form are added to `errors` with the file's path and line.
std::optional<ClassProse> read_class_prose(std::string const& path, std::vector<std::string>& errors);

// The heading text after "## ", parsed; nullopt when it is not of the form above.
std::optional<MemberProse> parse_heading(std::string const& heading);

// Splits at commas outside brackets and arrows' heads.
std::vector<std::string> split_top_level(std::string const& text, char separator);

}
