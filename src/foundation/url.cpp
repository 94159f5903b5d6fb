/*
 * Checks, splits and converts URL texts by scanning characters, without building a parsed URL.
 * url_scheme is the base: validation, file URLs and origins start from it and fail when it does.
 * Turning a file URL into a path ends in percent_decode_utf8, which also checks the resulting
 * bytes.
 */
#include "foundation/url.h"

#include "foundation/utf.h"

#include <cctype>

namespace pontis {

namespace {

bool is_hex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The character must have passed is_hex. Letters are lowered first, so 'B' gives 11.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

bool is_url_character(char c)
{
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=%";
    return std::isalnum(static_cast<unsigned char>(c)) || allowed.find(c) != std::string_view::npos;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}

std::optional<std::string> url_scheme(std::string_view text)
{
    auto colon = text.find(':');
    // The colon tests come first: they rule out an empty text before text[0] is read.
    if (colon == 0 || colon == std::string_view::npos || !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    // This also refuses a colon that comes later in a text, as in "a/b:c", where the slash is not
    // allowed in a scheme.
    for (char c : text.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    return lower(text.substr(0, colon));
}

// No "//" is required, so "mailto:a" passes.
bool is_valid_url(std::string_view text)
{
    if (!url_scheme(text))
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_url_character(text[i]))
            return false;
        if (text[i] == '%' && (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2])))
            return false;
    }
    return true;
}

std::string file_url_from_path(std::string_view path)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::string_view("/-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

std::optional<std::string> file_path_from_url(std::string_view url)
{
    // A scheme of "file" proves that the text has at least five characters, so substr(4, 3) cannot
    // throw.
    if (url_scheme(url) != "file" || url.substr(4, 3) != "://")
        return std::nullopt;
    auto rest = url.substr(7);
    auto slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    auto host = lower(rest.substr(0, slash));
    if (!host.empty() && host != "localhost")
        return std::nullopt;
    auto path = rest.substr(slash);
    // Cut before decoding, so that an escaped "%3F" or "%23" stays part of the path.
    path = path.substr(0, path.find_first_of("?#"));
    return percent_decode_utf8(path);
}

std::optional<std::string> url_origin(std::string_view url)
{
    auto scheme = url_scheme(url);
    if (!scheme || url.substr(scheme->size(), 3) != "://")
        return std::nullopt;
    auto rest = url.substr(scheme->size() + 3);
    auto authority = rest.substr(0, rest.find_first_of("/?#"));
    // Credentials are not part of an origin.
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    if (authority.empty())
        return std::nullopt;
    return *scheme + "://" + lower(authority);
}

std::optional<std::string> percent_decode_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
            // "%2F" gives 2 * 16 + 15 = 47, a "/". Decoded bytes are not scanned again, so "%2541"
            // becomes "%41".
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    // Checked on the whole result, since one character may be spread over several escapes, as in
    // "%C3%A9".
    if (!is_valid_utf8(out))
        return std::nullopt;
    return out;
}

std::string last_path_component(std::string_view url)
{
    // The query goes first, because it may hold slashes of its own. Trailing slashes are then
    // dropped, so ".../js/" gives "js".
    auto path = url.substr(0, url.find_first_of("?#"));
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}
