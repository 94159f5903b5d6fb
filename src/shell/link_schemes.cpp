/*
 * Holds the declared scheme names in lower case and tests, strips and decodes links against them.
 * `decode` builds on `strip`, which uses `accepts` to find the link's own prefix; `decode` itself
 * does not refuse a link of another scheme, so callers that care ask `accepts` first.
 */
#include "shell/link_schemes.h"

#include "foundation/url.h"
#include "platform/bundle.h"
#include "platform/services.h"

#include <algorithm>

namespace pontis::shell {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

void remove_all(std::string& text, std::string_view what)
{
    // `what` must not be empty, or the search would match forever; `strip` passes at least the
    // colon.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

}

LinkSchemes::LinkSchemes(std::vector<std::string> const& declared)
{
    for (auto const& name : declared) {
        // Names differing only in case count as duplicates: of "Notes" and "notes" one "notes" is
        // kept.
        if (is_scheme_name(name) && std::find(m_names.begin(), m_names.end(), lowered(name)) == m_names.end())
            m_names.push_back(lowered(name));
    }
}

LinkSchemes LinkSchemes::of_bundle()
{
    auto* bundle = platform::get<platform::Bundle>();
    return LinkSchemes(bundle ? bundle->url_schemes() : std::vector<std::string> {});
}

bool LinkSchemes::is_scheme_name(std::string_view text)
{
    auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (text.empty() || !is_alpha(text[0]))
        return false;
    return std::all_of(
        text.begin(), text.end(), [&](char c) { return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; });
}

std::optional<std::string> LinkSchemes::scheme_of(std::string_view link)
{
    auto colon = link.find(':');
    if (colon == std::string_view::npos || !is_scheme_name(link.substr(0, colon)))
        return std::nullopt;
    return lowered(link.substr(0, colon));
}

bool LinkSchemes::accepts(std::string_view link) const
{
    // Both sides are lower-cased by now, so a plain comparison ignores case.
    auto scheme = scheme_of(link);
    return scheme && std::find(m_names.begin(), m_names.end(), *scheme) != m_names.end();
}

std::string LinkSchemes::strip(std::string_view link) const
{
    // The link's own prefix in whatever case it came, then the others.
    std::string text(link);
    if (accepts(link))
        text.erase(0, link.find(':') + 1);
    for (auto const& name : m_names)
        remove_all(text, name + ":");
    return text;
}

std::optional<std::string> LinkSchemes::decode(std::string_view link) const
{
    std::string text = strip(link);
    // This has to precede the percent decoding, so that an escaped plus survives: "a+b%2Bc"
    // becomes "a b%2Bc" and then "a b+c".
    std::replace(text.begin(), text.end(), '+', ' ');
    return percent_decode_utf8(text);
}

}
