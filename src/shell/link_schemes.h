#pragma once

// The URL schemes whose links the shell hands to its page: those the
// bundle declares under "urlSchemes" in its information file. A link of any
// other scheme (javascript:, file:, http: ...) is refused.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pontis::shell {

class LinkSchemes {
public:
    // The well-formed names of `declared`, in their order.
    explicit LinkSchemes(std::vector<std::string> const& declared);
    // The schemes of the installed bundle; none without one.
    static LinkSchemes of_bundle();

    // The link's scheme (the text before its first colon, lower-cased), or
    // nothing when it does not start with a well-formed one.
    static std::optional<std::string> scheme_of(std::string_view link);
    static bool is_scheme_name(std::string_view);

    bool accepts(std::string_view link) const;
    // The link's text without its scheme prefix and every other occurrence
    // of one of the schemes' prefixes ("lorvex:"), wherever it stands.
    std::string strip(std::string_view link) const;

    // The text a link carries: stripped, "+" a space, the escapes decoded;
    // nothing when they are not UTF-8.
    std::optional<std::string> decode(std::string_view link) const;

    std::vector<std::string> const& names() const { return m_names; }

private:
    std::vector<std::string> m_names;
};

}
