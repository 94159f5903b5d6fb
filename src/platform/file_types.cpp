/*
 * Decides whether a file name's extension is among the allowed types and builds a corrected name
 * when it isn't. Both builders ask has_allowed_type() first and return the name untouched if it
 * passes or is empty.
 */
#include "platform/file_types.h"

#include <algorithm>
#include <cctype>

namespace pontis::platform {

namespace {

std::string lowered(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // plain char can give for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Where the extension's dot is; a leading dot (".profile") starts no extension.
std::string::size_type extension_dot(std::string const& name)
{
    auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string::npos : dot;
}

// A type given as ".txt" means "txt".
std::string bare(std::string const& type)
{
    return !type.empty() && type.front() == '.' ? type.substr(1) : type;
}

}

bool has_allowed_type(std::string const& name, std::vector<std::string> const& types)
{
    if (types.empty())
        return true;
    auto dot = extension_dot(name);
    if (dot == std::string::npos)
        return false;
    auto extension = lowered(name.substr(dot + 1));
    return std::any_of(types.begin(), types.end(), [&](auto const& type) { return lowered(bare(type)) == extension; });
}

std::string with_allowed_type(std::string const& name, std::vector<std::string> const& types)
{
    if (has_allowed_type(name, types) || name.empty())
        return name;
    // An empty list has already passed above, so front() has an element.
    return name + "." + bare(types.front());
}

std::string proposed_name(std::string const& name, std::vector<std::string> const& types)
{
    if (has_allowed_type(name, types) || name.empty())
        return name;
    auto dot = extension_dot(name);
    // Only the last extension goes: "archive.tar.gz" under "txt" becomes "archive.tar.txt", while
    // ".profile" becomes ".profile.txt".
    return (dot == std::string::npos ? name : name.substr(0, dot)) + "." + bare(types.front());
}

}
