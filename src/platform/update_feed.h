#pragma once

// The update feed: a small JSON document at a URL named by the bundle's
// information file ("updateFeed"):
//
//   { "version": "2.5.0", "releaseNotesURL": "https://...", "downloadURL": "https://..." }
//
// The shell only reads it and offers to open the download page; nothing is
// downloaded or run.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pontis::linux_platform {

// A version as dotted non-negative numbers ("2.10.1"); nothing for any other text.
std::optional<std::vector<unsigned long>> parse_dotted_version(std::string_view);

// Negative, zero or positive as `a` is older than, the same as or newer than
// `b`; missing parts count as 0 ("2.1" is "2.1.0").
int compare_versions(std::vector<unsigned long> const& a, std::vector<unsigned long> const& b);

// Only web links are fetched or opened.
bool is_web_url(std::string_view);

struct UpdateFeed {
    std::string version;
    std::string release_notes_url;
    std::string download_url;
};

// The feed in `text`, or nothing with the reason in `error`. The download
// link must be a web link; the release notes are optional.
std::optional<UpdateFeed> parse_update_feed(std::string_view text, std::string* error);

}
