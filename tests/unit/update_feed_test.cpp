// The update feed: dotted versions and the document's shape.

#include "platform/update_feed.h"

#include <gtest/gtest.h>

namespace {

using namespace pontis::linux_platform;

TEST(UpdateFeed, VersionsCompareAsDottedNumbers)
{
    // Parts compare as numbers, so 2.10 is above 2.9 and 1.02 equals 1.2. Missing parts count as
    // zero, which makes 2.4 equal to 2.4.0.0.
    struct Case {
        char const* a;
        char const* b;
        int order;
    } const cases[] = {
        { "2.10", "2.9", 1 },
        { "2.4.1", "2.4.1", 0 },
        { "2.4", "2.4.0.0", 0 },
        { "2.4.1", "2.4.2", -1 },
        { "10", "9.99", 1 },
        { "1.02", "1.2", 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        auto a = parse_dotted_version(c.a), b = parse_dotted_version(c.b);
        ASSERT_TRUE(a && b);
        int order = compare_versions(*a, *b);
        // Only the sign of the result matters; this reduces it to -1, 0 or 1 before comparing.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
    }
}

TEST(UpdateFeed, OtherTextIsNoVersion)
{
    // Each part needs at least one digit and nothing else, so signs, blanks, suffixes and empty
    // parts are refused instead of being cut off.
    for (char const* text : { "", "2.", ".2", "2..1", "v2.1", "2.1-beta", "-1", "2.1 ", "+3" }) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_FALSE(parse_dotted_version(text));
    }
}

TEST(UpdateFeed, ReadsTheDocument)
{
    std::string error;
    // The scheme is matched without regard to case, and the link is kept as it was written.
    auto feed = parse_update_feed(
        R"({"version": "3.0", "releaseNotesURL": "https://example.org/notes", "downloadURL": "HTTPS://example.org/get"})", &error);
    ASSERT_TRUE(feed) << error;
    EXPECT_EQ(feed->version, "3.0");
    EXPECT_EQ(feed->release_notes_url, "https://example.org/notes");
    EXPECT_EQ(feed->download_url, "HTTPS://example.org/get");
}

TEST(UpdateFeed, RefusesWhatIsNotAFeed)
{
    // A numeric version is refused even though its digits would parse. The last text contains
    // `)"`, which would end a plain raw string early, hence the j delimiter.
    struct Case {
        char const* text;
        char const* reason;
    } const cases[] = {
        { "<html>", "not a JSON object" },
        { R"(["3.0"])", "not a JSON object" },
        { R"({"downloadURL": "https://example.org/get"})", "no dotted \"version\"" },
        { R"({"version": 3, "downloadURL": "https://example.org/get"})", "no dotted \"version\"" },
        { R"({"version": "3.0"})", "no web link in \"downloadURL\"" },
        { R"({"version": "3.0", "downloadURL": "file:///bin/sh"})", "no web link in \"downloadURL\"" },
        { R"j({"version": "3.0", "downloadURL": "javascript:alert(1)"})j", "no web link in \"downloadURL\"" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parse_update_feed(c.text, &error));
        EXPECT_EQ(error, c.reason);
    }
}

TEST(UpdateFeed, ReleaseNotesOnlyAsAWebLink)
{
    // A bad notes link only empties that field, while a bad download link refuses the feed. The
    // error pointer may be null.
    auto feed = parse_update_feed(
        R"({"version": "3.0", "releaseNotesURL": "file:///etc/passwd", "downloadURL": "http://example.org/get"})", nullptr);
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->release_notes_url, "");
}

}
