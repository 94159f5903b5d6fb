#pragma once

#include "platform/fonts.h"

namespace pontis::linux_platform {

// The installed fonts as fontconfig lists them, and line heights as Pango
// sets text (on FreeType through HarfBuzz). Every question is asked afresh:
// fonts installed while the application runs are seen.
class FontconfigFontManager final : public platform::FontManager {
public:
    std::vector<std::string> available_fonts() override;
    std::vector<std::string> available_font_families() override;
    std::optional<std::vector<platform::FontMember>> available_members_of_font_family(std::string const& family) override;
    std::optional<double> default_line_height(std::string const& postscript_name, double points) override;

    // Fontconfig's weight (0 thin .. 215 extra black) on the 0..15 scale.
    static int weight_from_fontconfig(double weight);
};

}
