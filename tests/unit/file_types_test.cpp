// Save names under a panel's allowed file types.

#include "platform/file_types.h"

#include <gtest/gtest.h>

using namespace pontis::platform;

TEST(FileTypesTest, ChosenNamesKeepAnAllowedExtensionOrGetTheFirst)
{
    struct Case {
        char const* name;
        std::vector<std::string> types;
        char const* chosen;
        char const* proposed;
    };
    Case const cases[] = {
        { "report.pdf", { "txt" }, "report.pdf.txt", "report.txt" },
        { "report.TXT", { "txt" }, "report.TXT", "report.TXT" },
        { "report", { "txt", "md" }, "report.txt", "report.txt" },
        { "notes.md", { "txt", "md" }, "notes.md", "notes.md" },
        { "archive.tar.gz", { "gz" }, "archive.tar.gz", "archive.tar.gz" },
        { ".profile", { ".txt" }, ".profile.txt", ".profile.txt" },
        { "anything.bin", {}, "anything.bin", "anything.bin" },
        { "", { "txt" }, "", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(with_allowed_type(c.name, c.types), c.chosen);
        EXPECT_EQ(proposed_name(c.name, c.types), c.proposed);
        // Whatever is chosen must pass the check itself; only the empty name is exempt, since it
        // stays empty.
        EXPECT_TRUE(has_allowed_type(with_allowed_type(c.name, c.types), c.types) || !*c.name);
    }
}
