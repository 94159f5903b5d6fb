// What a web process of the app may load from files: only what lies inside
// the resource folder once "..", its escaped forms and links are resolved.

#include "foundation/url.h"
#include "shell/frame_trust.h"
#include "support/fake_environment.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace pontis;

namespace {

// Builds a small tree of real files and links, then asks shell::is_loadable_url about each URL
// with bundle/resources as the allowed folder. The pages sit one level deeper, in public, so it
// takes a climb of two levels to leave the folder.
TEST(FrameLoads, OnlyFilesInsideTheResourceFolderLoad)
{
    test::TempDir dir;
    dir.write("bundle/resources/public/index.html", "<p>in</p>");
    dir.write("bundle/resources/public/sub/page.html", "<p>in</p>");
    dir.write("bundle/outside.html", "<p>out</p>");
    dir.write("elsewhere/shared.html", "<p>out</p>");
    // A relative link target counts from the folder the link is in: from public, ../.. is bundle,
    // so this link ends at bundle/outside.html, a file that exists outside the folder.
    std::filesystem::create_symlink("../../outside.html", dir / "bundle/resources/public/out-link.html");
    std::filesystem::create_symlink(dir / "elsewhere", dir / "bundle/resources/public/out-folder");
    std::filesystem::create_symlink("sub/page.html", dir / "bundle/resources/public/in-link.html");
    std::string resources = (dir / "bundle/resources").string();
    std::string base = file_url_from_path((dir / "bundle/resources/public").string());

    struct Case {
        std::string url;
        bool loads;
    };
    // Where a path ends decides, not whether the file exists: not-there-yet.html may load. In
    // /sub/..%2f..%2f..%2foutside.html the three steps go from sub to public, resources and
    // bundle. The https, data and about URLs pass.
    std::vector<Case> const cases {
        { base + "/index.html", true },
        { base + "/sub/page.html", true },
        { base + "/sub/../index.html", true },
        { base + "/in-link.html", true },
        { base + "/not-there-yet.html", true },
        { base + "/index.html?x=1#top", true },
        { base + "/../../outside.html", false },
        { base + "/%2e%2e/%2e%2e/outside.html", false },
        { base + "/%2E%2E/%2E%2E/outside.html", false },
        { base + "/sub/..%2f..%2f..%2foutside.html", false },
        { base + "/out-link.html", false },
        { base + "/out-folder/shared.html", false },
        { "file:///etc/passwd", false },
        { "FILE:///etc/passwd", false },
        { "file://otherhost" + (dir / "bundle/resources/public/index.html").string(), false },
        { "https://example.org/page.html", true },
        { "data:text/html,<p>x</p>", true },
        { "about:blank", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(shell::is_loadable_url(c.url, resources), c.loads);
    }
}

}
