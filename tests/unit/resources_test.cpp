/*
 * Looks up names in the resources folder of an installed bundle: a file inside it gives its full
 * path, anything else an empty string.
 */
#include "commands/page/resources.h"
#include "support/fake_environment.h"

using namespace pontis;

class Resources : public test::FakeEnvironment { };

TEST_F(Resources, FindsFilesByDirectoryAndName)
{
    // Two files share the name tray.png, so a lookup by file name alone would mix them up.
    install_bundle({ { "img/tray.png", "png" }, { "tray.png", "root" }, { "public/sounds/ding.wav", "wav" } });
    auto resources = bundle_dir->path() / "resources";
    EXPECT_EQ(path_for_resource("img/tray.png"), (resources / "img/tray.png").string());
    EXPECT_EQ(path_for_resource("tray.png"), (resources / "tray.png").string());
    EXPECT_EQ(path_for_resource("public/sounds/ding.wav"), (resources / "public/sounds/ding.wav").string());
}

TEST_F(Resources, AnswersEmptyForMissingFoldersAndEscapes)
{
    install_bundle({ { "img/tray.png", "png" } }, "{}");
    // This file exists where the climbing names lead, so their empty answers cannot come from its
    // absence.
    bundle_dir->write("secret.txt", "outside the resources");
    for (char const* name : { "img/none.png", "img", "", "img/", "../secret.txt", "img/../../secret.txt", "/etc/passwd" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(path_for_resource(name), "");
    }
}

TEST_F(Resources, NoBundleMeansNoResource)
{
    EXPECT_EQ(path_for_resource("tray.png"), "");
}
