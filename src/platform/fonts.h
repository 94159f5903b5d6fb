#pragma once

// The fonts installed on the system and the text system's line metrics.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pontis::platform {

// Font traits, as a mask.
enum FontTrait : std::uint32_t {
    ItalicFontMask = 0x00000001,
    BoldFontMask = 0x00000002,
    UnboldFontMask = 0x00000004,
    NonStandardCharacterSetFontMask = 0x00000008,
    NarrowFontMask = 0x00000010,
    ExpandedFontMask = 0x00000020,
    CondensedFontMask = 0x00000040,
    SmallCapsFontMask = 0x00000080,
    PosterFontMask = 0x00000100,
    CompressedFontMask = 0x00000200,
    FixedPitchFontMask = 0x00000400,
    UnitalicFontMask = 0x01000000,
};

// Font weights run from 0 to 15: 5 is regular, 9 bold.
constexpr int RegularFontWeight = 5;
constexpr int BoldFontWeight = 9;

struct FontMember {
    std::string postscript_name;
    std::string style_name; // such as "Bold"
    int weight { RegularFontWeight };
    std::uint32_t traits { 0 };
};

class FontManager {
public:
    virtual ~FontManager() = default;
    // PostScript names of every installed font.
    virtual std::vector<std::string> available_fonts() = 0;
    virtual std::vector<std::string> available_font_families() = 0;
    // The members of a family; nothing when no family has that name.
    virtual std::optional<std::vector<FontMember>> available_members_of_font_family(std::string const& family) = 0;
    // The height of one line set in the font with this PostScript name at
    // `points`; nothing when no font has that name.
    virtual std::optional<double> default_line_height(std::string const& postscript_name, double points) = 0;
};

}
