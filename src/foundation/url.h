#pragma once

// URL texts: whether a text parses as an absolute URL, file URLs of paths,
// origins, and percent-decoding.

#include <optional>
#include <string>
#include <string_view>

namespace pontis {

// An absolute URL: a scheme, then only characters a URL may hold, and every
// "%" followed by two hexadecimal digits. Texts with spaces, control
// characters or non-ASCII characters do not parse.
bool is_valid_url(std::string_view);

// The scheme in lower case, when the text starts with one.
std::optional<std::string> url_scheme(std::string_view);

// "file://" and the path with the characters a path may not hold escaped.
std::string file_url_from_path(std::string_view path);
// The decoded path of a file URL with an empty or "localhost" host.
std::optional<std::string> file_path_from_url(std::string_view url);

// "scheme://host[:port]" in lower case, for URLs with an authority.
std::optional<std::string> url_origin(std::string_view url);

// The text with every %XX replaced by its byte; nothing when the result is
// not valid UTF-8. A "%" not followed by two hexadecimal digits stays.
std::optional<std::string> percent_decode_utf8(std::string_view);

// The last component of a URL's path ("app.js" for ".../js/app.js?x=1").
std::string last_path_component(std::string_view url);

}
