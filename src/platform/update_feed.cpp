/*
 * Turns feed text into a checked UpdateFeed and puts versions in order. parse_update_feed tests
 * each field with parse_dotted_version or is_web_url before storing it, and stops at the first
 * required field that fails. The version is stored as text, so it has to be parsed again before
 * compare_versions can take it.
 */
#include "platform/update_feed.h"

#include "foundation/json.h"

#include <algorithm>
#include <charconv>

namespace pontis::linux_platform {

std::optional<std::vector<unsigned long>> parse_dotted_version(std::string_view text)
{
    std::vector<unsigned long> parts;
    while (true) {
        unsigned long part = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), part);
        // For an unsigned type from_chars accepts no sign and no leading space, and it reports
        // overflow as an error, so "-1", " 2" and a number too large for unsigned long all end
        // here.
        if (error != std::errc() || end == text.data())
            return std::nullopt;
        parts.push_back(part);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        if (text.empty())
            return parts;
        if (text.front() != '.')
            return std::nullopt;
        // A number must follow the dot: "2." leaves empty text, which fails on the next pass.
        text.remove_prefix(1);
    }
}

int compare_versions(std::vector<unsigned long> const& a, std::vector<unsigned long> const& b)
{
    // Parts compare as numbers, so 2.10 against 2.9 differs at the second part, 10 > 9, and gives
    // 1.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        unsigned long x = i < a.size() ? a[i] : 0;
        unsigned long y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool is_web_url(std::string_view url)
{
    auto starts = [&](std::string_view prefix) {
        return url.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), url.begin(), [](char p, char c) {
            return p == std::tolower(static_cast<unsigned char>(c));
        });
    };
    return starts("http://") || starts("https://");
}

std::optional<UpdateFeed> parse_update_feed(std::string_view text, std::string* error)
{
    auto fail = [&](std::string reason) -> std::optional<UpdateFeed> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    Value document = parse_json_collection(text);
    if (!document.is_dictionary())
        return fail("not a JSON object");
    UpdateFeed feed;
    Value version = document.member("version");
    if (!version.is_string() || !parse_dotted_version(version.as_string()))
        return fail("no dotted \"version\"");
    feed.version = version.as_string();
    Value download = document.member("downloadURL");
    if (!download.is_string() || !is_web_url(download.as_string()))
        return fail("no web link in \"downloadURL\"");
    feed.download_url = download.as_string();
    // Missing or unsuitable release notes leave the field empty instead of failing the feed.
    if (Value notes = document.member("releaseNotesURL"); notes.is_string() && is_web_url(notes.as_string()))
        feed.release_notes_url = notes.as_string();
    return feed;
}

}
