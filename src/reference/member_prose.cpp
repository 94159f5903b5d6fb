/*
 * Turns a class's Markdown page into a ClassProse: title, introduction, type declarations and
 * member sections. read_class_prose walks the lines once, tracking whether it is inside a fenced
 * block and which section is open, and hands each `## ` heading to parse_heading. That cuts the
 * heading into name, arguments and result with split_top_level, which relies on scan_top_level so
 * that separators inside brackets do not split. Problems in the page are collected in `errors` and
 * reading goes on; only a file that cannot be opened gives nullopt.
 */
#include "reference/member_prose.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace pontis::reference {

namespace {

std::string trim(std::string const& text)
{
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Depth of brackets at each character; `=>` is an arrow, not a closing bracket.
template<typename F>
void scan_top_level(std::string const& text, F&& at_top)
{
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Angle brackets count too, so the comma in `Map<string, number>` does not split. An
        // opening bracket is never passed to `at_top`, so it cannot serve as a separator.
        if (c == '(' || c == '[' || c == '{' || c == '<')
            ++depth;
        else if ((c == ')' || c == ']' || c == '}' || c == '>') && !(c == '>' && i > 0 && text[i - 1] == '='))
            --depth;
        else if (depth == 0 && !at_top(i))
            return;
    }
}

}

std::vector<std::string> split_top_level(std::string const& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    scan_top_level(text, [&](std::size_t i) {
        if (text[i] == separator) {
            parts.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
        return true;
    });
    auto last = trim(text.substr(start));
    // Empty text gives no parts, but an empty part after a separator is kept: `a,` gives `a` and
    // an empty string, which parse_heading refuses as a nameless argument.
    if (!last.empty() || !parts.empty())
        parts.push_back(last);
    return parts;
}

std::optional<MemberProse> parse_heading(std::string const& heading)
{
    MemberProse member;
    std::string text = trim(heading);
    // Names are identifiers, or dotted and dashed words for events.
    std::size_t i = 0;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' || text[i] == '.' || text[i] == '-'))
        ++i;
    member.name = text.substr(0, i);
    if (member.name.empty())
        return std::nullopt;
    std::string rest = trim(text.substr(i));
    if (!rest.empty() && rest[0] == '(') {
        // Set even for `()`, which tells a method without arguments from a property.
        member.has_parameters = true;
        int depth = 0;
        std::size_t close = std::string::npos;
        // Finds the bracket that closes the list, past those inside types: in `(cb: (a: T) =>
        // void): void` the depth returns to 0 at index 19, not at 10.
        for (std::size_t j = 0; j < rest.size(); ++j) {
            if (rest[j] == '(')
                ++depth;
            else if (rest[j] == ')' && --depth == 0) {
                close = j;
                break;
            }
        }
        if (close == std::string::npos)
            return std::nullopt;
        for (auto const& part : split_top_level(rest.substr(1, close - 1), ',')) {
            Parameter parameter;
            auto pieces = split_top_level(part, ':');
            std::string name = pieces.empty() ? std::string {} : pieces[0];
            if (!name.empty() && name.back() == '?') {
                parameter.optional = true;
                name.pop_back();
            }
            if (name.empty())
                return std::nullopt;
            parameter.name = name;
            // The type is everything after the first colon rather than pieces[1], so a type with
            // another colon outside brackets stays whole.
            if (pieces.size() > 1)
                parameter.type = trim(part.substr(part.find(':') + 1));
            member.parameters.push_back(std::move(parameter));
        }
        rest = trim(rest.substr(close + 1));
    }
    if (!rest.empty()) {
        if (rest[0] != ':')
            return std::nullopt;
        member.result = trim(rest.substr(1));
        if (member.result.empty())
            return std::nullopt;
    }
    return member;
}

std::optional<ClassProse> read_class_prose(std::string const& path, std::vector<std::string>& errors)
{
    std::ifstream in(path);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return std::nullopt;
    }
    ClassProse prose;
    prose.path = path;
    std::string line;
    int number = 0;
    bool in_block = false;
    bool ts_block = false;
    std::string block;
    MemberProse* current = nullptr;
    auto append = [&](std::string const& text) {
        std::string& target = current ? current->text : prose.intro;
        target += text;
        target += '\n';
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.starts_with("```")) {
            if (!in_block) {
                in_block = true;
                // `current` is tested at the opening fence: a `ts` block inside a member's section
                // is only text of that section.
                ts_block = trim(line.substr(3)) == "ts" && !current;
                block.clear();
            } else {
                in_block = false;
                if (ts_block)
                    prose.declarations.push_back(block);
            }
            append(line);
            continue;
        }
        // Tested before the headings, so a `## ` line within a code block stays text.
        if (in_block) {
            block += line + '\n';
            append(line);
            continue;
        }
        if (line.starts_with("# ") && prose.title.empty() && !current) {
            prose.title = trim(line.substr(2));
            continue;
        }
        if (line.starts_with("## ")) {
            auto member = parse_heading(line.substr(3));
            if (!member) {
                errors.push_back(path + ":" + std::to_string(number) + ": a member heading is `## name(arg: Type, opt?): Result`: " + line);
                current = nullptr;
                continue;
            }
            member->line = number;
            prose.members.push_back(std::move(*member));
            // push_back may move the earlier members, so the pointer is taken afresh after each
            // one.
            current = &prose.members.back();
            continue;
        }
        append(line);
    }
    // A block joins the declarations at its closing fence, so an open one is not among them.
    if (in_block)
        errors.push_back(path + ": a code block is not closed");
    prose.intro = trim(prose.intro);
    for (auto& member : prose.members)
        member.text = trim(member.text);
    return prose;
}

}
