/*
 * Answers page questions about installed fonts by asking the platform's font manager and
 * converting its answers to script values. Every query fetches the manager through one helper that
 * logs when there is none, and then returns an empty value. A name the manager does not know is
 * logged and also gives an empty value, so the page gets no error to catch.
 */
#include "commands/system/fonts.h"

#include "commands/page/page_args.h"
#include "foundation/log.h"
#include "platform/fonts.h"
#include "platform/services.h"

#include <cmath>

namespace pontis::commands {

bridge::ScriptClass const& Fonts::exports()
{
    static auto const table = bridge::ExportTable<Fonts>("Fonts")
                                  .method<&Fonts::available_fonts>("availableFonts")
                                  .method<&Fonts::available_font_families>("availableFontFamilies")
                                  .method<&Fonts::available_members_of_font_family>("availableMembersOfFontFamily:")
                                  .method<&Fonts::default_line_height>("defaultLineHeightForFont:ofSize:", "getLineHeight")
                                  .build();
    return table;
}

namespace {

platform::FontManager* font_manager()
{
    auto* fonts = platform::get<platform::FontManager>();
    if (!fonts)
        log_line("Fonts: no font system");
    return fonts;
}

Value strings(std::vector<std::string> const& list)
{
    return Array(list.begin(), list.end());
}

}

Value Fonts::available_fonts()
{
    auto* fonts = font_manager();
    // Without a font system the result is an empty Value, not an empty array, so the two cases
    // stay distinct.
    return fonts ? strings(fonts->available_fonts()) : Value {};
}

Value Fonts::available_font_families()
{
    auto* fonts = font_manager();
    return fonts ? strings(fonts->available_font_families()) : Value {};
}

Value Fonts::available_members_of_font_family(Text family)
{
    auto* fonts = font_manager();
    if (!fonts)
        return {};
    // A missing family name skips the lookup and joins the unknown-family path below, where it is
    // logged as an empty name.
    auto members = family.has_value() ? fonts->available_members_of_font_family(*family) : std::nullopt;
    if (!members) {
        log_format("Fonts: no font family named %@", family.value_or(""));
        return {};
    }
    Array entries;
    for (auto const& member : *members)
        entries.emplace_back(Array { member.postscript_name, member.style_name, member.weight, member.traits });
    return entries;
}

Number Fonts::default_line_height(Text name, double size)
{
    auto* fonts = font_manager();
    if (!fonts)
        return {};
    // The size is checked before the font lookup. The isfinite test is needed for NaN, which would
    // pass the comparison with zero, and it also stops infinity.
    if (!std::isfinite(size) || size <= 0) {
        log_format("Fonts: no line height for a font size of %@", script_text(size).value_or(""));
        return {};
    }
    auto height = name.has_value() ? fonts->default_line_height(*name, size) : std::nullopt;
    if (!height) {
        log_format("Fonts: no font named %@", name.value_or(""));
        return {};
    }
    return *height;
}

}
