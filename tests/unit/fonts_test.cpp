// Fonts on the real font system of this machine (fontconfig and Pango),
// asked through the real engine. DejaVu is installed with the project's
// packages.

#include "bridge/convert.h"
#include "commands/system/fonts.h"
#include "platform/fake/fake_web_view.h"
#include "platform/linux/fontconfig_font_manager.h"
#include "platform/services.h"
#include "shell/window_controller.h"
#include "support/fake_environment.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

using namespace pontis;

namespace {

// Puts the real fontconfig-backed manager in the service slot and runs the Fonts command from page
// script, so the results depend on the fonts installed here.
class FontsOnThisSystem : public test::PageEnvironment {
protected:
    void SetUp() override
    {
        PageEnvironment::SetUp();
        platform::install<platform::FontManager>(std::make_shared<linux_platform::FontconfigFontManager>());
        fonts = std::make_shared<commands::Fonts>(controller);
        install("Fonts", fonts);
    }
    Value eval(std::string const& script)
    {
        Value result = page().eval(script);
        // Not fatal: the script is named in the failure and the result is still returned to the
        // caller.
        EXPECT_FALSE(page().last_exception()) << script;
        return result;
    }

    std::shared_ptr<commands::Fonts> fonts;
};

// Baseline-to-baseline distance from the font file's own tables, in points.
double file_line_height(std::string const& postscript_name, double points)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<FcChar8 const*>(postscript_name.c_str()));
    // Limits the answer to the file path and the index of the face within it.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* found = FcFontList(nullptr, pattern, objects);
    FcChar8* file = nullptr;
    int index = 0;
    double height = -1;
    // The path belongs to the pattern in the found set, so the set must stay alive until FreeType
    // has opened the file.
    if (found->nfont > 0 && FcPatternGetString(found->fonts[0], FC_FILE, 0, &file) == FcResultMatch) {
        // A font collection holds several faces in one file. If no index is given, 0 remains, the
        // first face.
        FcPatternGetInteger(found->fonts[0], FC_INDEX, 0, &index);
        FT_Library library;
        FT_Face face;
        FT_Init_FreeType(&library);
        if (FT_New_Face(library, reinterpret_cast<char const*>(file), index, &face) == 0) {
            // Font units become points through the em size: a height of 2400 units on an em of
            // 2048 at 12.5 points is about 14.65.
            height = static_cast<double>(face->height) * points / face->units_per_EM;
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
    FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return height;
}

}

TEST_F(FontsOnThisSystem, InstalledFontsAndFamiliesAreListed)
{
    // Only membership is tested, because the other installed fonts differ between machines.
    EXPECT_EQ(eval("Fonts.availableFonts().indexOf('DejaVuSans') >= 0"), Value(true));
    EXPECT_EQ(eval("Fonts.availableFonts().indexOf('DejaVuSans-Bold') >= 0"), Value(true));
    EXPECT_EQ(eval("Fonts.availableFontFamilies().indexOf('DejaVu Sans') >= 0"), Value(true));
    // Plain lists of distinct texts.
    EXPECT_EQ(eval("var f = Fonts.availableFonts(); f.every(function (n, i) { return typeof n === 'string' && f.indexOf(n) === i; })"),
        Value(true));
    EXPECT_EQ(eval("Array.isArray(Fonts.availableFontFamilies())"), Value(true));
}

TEST_F(FontsOnThisSystem, FamilyMembersCarryNameStyleWeightAndTraits)
{
    // Both globals stay in the page and are used by the following evals.
    eval("var members = Fonts.availableMembersOfFontFamily('DejaVu Sans');"
         "function member(name) { return members.filter(function (m) { return m[0] === name; })[0]; }");
    EXPECT_EQ(eval("members.every(function (m) { return m.length === 4 && typeof m[0] === 'string' && typeof m[1] === 'string'"
                   " && typeof m[2] === 'number' && typeof m[3] === 'number'; })"),
        Value(true));
    // The style is the font's own word, "Book", and stands beside a regular weight; one is not
    // derived from the other.
    EXPECT_EQ(eval("member('DejaVuSans')"), Value(Array { "DejaVuSans", "Book", platform::RegularFontWeight, 0 }));
    EXPECT_EQ(
        eval("member('DejaVuSans-Bold')"), Value(Array { "DejaVuSans-Bold", "Bold", platform::BoldFontWeight, platform::BoldFontMask }));
    // Tests the italic bit alone, so further traits on the face would not fail it.
    EXPECT_EQ(eval("member('DejaVuSans-Oblique')[3] & " + std::to_string(platform::ItalicFontMask)), Value(platform::ItalicFontMask));
    // Lightest first.
    EXPECT_EQ(eval("members.every(function (m, i) { return i === 0 || members[i - 1][2] <= m[2]; })"), Value(true));
    EXPECT_EQ(eval("Fonts.availableMembersOfFontFamily('DejaVu Sans Mono').every(function (m) { return (m[3] & "
                  + std::to_string(platform::FixedPitchFontMask) + ") !== 0; })"),
        Value(true));
}

TEST_F(FontsOnThisSystem, LineHeightFollowsTheFontsMetricsAtTheUnroundedSize)
{
    double at_12_5 = eval("Fonts.getLineHeight('DejaVuSans', 12.5)").as_number();
    double at_12 = eval("Fonts.getLineHeight('DejaVuSans', 12)").as_number();
    // Also rules out the helper's -1 as a matching value on both sides.
    EXPECT_GT(at_12_5, 0);
    EXPECT_NEAR(at_12_5, file_line_height("DejaVuSans", 12.5), 0.01);
    // The half point is not rounded away: the height scales with the size.
    EXPECT_NEAR(at_12_5 / at_12, 12.5 / 12, 1e-3);
    EXPECT_NEAR(eval("Fonts.getLineHeight('DejaVuSerif-Bold', 30)").as_number(), file_line_height("DejaVuSerif-Bold", 30), 0.02);
}

TEST_F(FontsOnThisSystem, UnknownNamesAndSizesAnswerNothingAndAreLogged)
{
    struct Case {
        char const* script;
        char const* log_line;
    };
    // The call without arguments lacks both name and size but logs only the size, so the size is
    // checked first. A null or missing name counts as an empty one, which leaves the log line
    // ending in a space.
    Case const cases[] = {
        { "Fonts.getLineHeight('NoSuchFont-Regular', 12)", "Fonts: no font named NoSuchFont-Regular" },
        { "Fonts.getLineHeight()", "Fonts: no line height for a font size of NaN" },
        { "Fonts.getLineHeight('DejaVuSans', -3)", "Fonts: no line height for a font size of -3" },
        { "Fonts.getLineHeight(null, 12)", "Fonts: no font named " },
        { "Fonts.availableMembersOfFontFamily('No Such Family')", "Fonts: no font family named No Such Family" },
        { "Fonts.availableMembersOfFontFamily()", "Fonts: no font family named " },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case must log exactly one line, so lines from the case before are dropped.
        log->clear();
        EXPECT_EQ(eval("typeof " + std::string(c.script)), Value("undefined"));
        EXPECT_EQ(log->lines(), std::vector<std::string> { c.log_line });
    }
}

TEST(FontWeights, FontconfigWeightsMapToTheFifteenStepScale)
{
    struct Case {
        double fontconfig;
        int weight;
    };
    // The target scale has gaps, such as 6 to 8 and 10 to 12, so it cannot be computed by counting
    // steps. The last three rows lie off the named weights: 85 goes with regular (80) rather than
    // medium (100), 197 with bold (200), and 400, beyond the heaviest, stays at 14.
    Case const cases[] = {
        { FC_WEIGHT_THIN, 2 },
        { FC_WEIGHT_LIGHT, 3 },
        { FC_WEIGHT_BOOK, 4 },
        { FC_WEIGHT_REGULAR, 5 },
        { FC_WEIGHT_MEDIUM, 6 },
        { FC_WEIGHT_SEMIBOLD, 8 },
        { FC_WEIGHT_BOLD, 9 },
        { FC_WEIGHT_EXTRABOLD, 10 },
        { FC_WEIGHT_BLACK, 12 },
        { FC_WEIGHT_EXTRABLACK, 14 },
        { 85, 5 },
        { 197, 9 },
        { 400, 14 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "fontconfig weight " << c.fontconfig);
        EXPECT_EQ(linux_platform::FontconfigFontManager::weight_from_fontconfig(c.fontconfig), c.weight);
    }
}
