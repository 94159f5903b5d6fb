#include "platform/linux/fontconfig_font_manager.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <tuple>

namespace pontis::linux_platform {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

template<typename T>
struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};
template<typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// The fonts matching `pattern`, with the listed properties.
FontSet list_fonts(FcPattern* pattern, std::initializer_list<char const*> properties)
{
    // Picks up fonts installed or removed since the last question.
    FcInitBringUptoDate();
    FcObjectSet* objects = FcObjectSetCreate();
    for (auto const* property : properties)
        FcObjectSetAdd(objects, property);
    FontSet fonts(FcFontList(nullptr, pattern, objects));
    FcObjectSetDestroy(objects);
    return fonts;
}

Pattern pattern_with(char const* property, std::string const& value)
{
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), property, reinterpret_cast<FcChar8 const*>(value.c_str()));
    return pattern;
}

std::optional<std::string> string_of(FcPattern* font, char const* property)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, property, 0, &value) != FcResultMatch || !value)
        return std::nullopt;
    return std::string(reinterpret_cast<char const*>(value));
}

int integer_of(FcPattern* font, char const* property, int fallback)
{
    int value = fallback;
    FcPatternGetInteger(font, property, 0, &value);
    return value;
}

// Every distinct value of one property, sorted.
std::vector<std::string> distinct(char const* property)
{
    Pattern all(FcPatternCreate());
    FontSet fonts = list_fonts(all.get(), { property });
    std::set<std::string> names;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        if (auto name = string_of(fonts->fonts[i], property))
            names.insert(*name);
    }
    return { names.begin(), names.end() };
}

std::uint32_t traits_of(FcPattern* font)
{
    std::uint32_t traits = 0;
    if (integer_of(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN)
        traits |= platform::ItalicFontMask;
    if (integer_of(font, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD)
        traits |= platform::BoldFontMask;
    int width = integer_of(font, FC_WIDTH, FC_WIDTH_NORMAL);
    if (width < FC_WIDTH_NORMAL)
        traits |= platform::CondensedFontMask;
    else if (width > FC_WIDTH_NORMAL)
        traits |= platform::ExpandedFontMask;
    if (integer_of(font, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO)
        traits |= platform::FixedPitchFontMask;
    // Symbol and dingbat fonts have no Latin letters.
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && charset && !FcCharSetHasChar(charset, 'A'))
        traits |= platform::NonStandardCharacterSetFontMask;
    return traits;
}

}

int FontconfigFontManager::weight_from_fontconfig(double weight)
{
    // Named weights of both scales, side by side; others go to the nearest.
    static constexpr std::pair<double, int> scale[] = {
        { FC_WEIGHT_THIN, 2 },
        { FC_WEIGHT_EXTRALIGHT, 3 },
        { FC_WEIGHT_LIGHT, 3 },
        { FC_WEIGHT_DEMILIGHT, 4 },
        { FC_WEIGHT_BOOK, 4 },
        { FC_WEIGHT_REGULAR, 5 },
        { FC_WEIGHT_MEDIUM, 6 },
        { FC_WEIGHT_DEMIBOLD, 8 },
        { FC_WEIGHT_BOLD, 9 },
        { FC_WEIGHT_EXTRABOLD, 10 },
        { FC_WEIGHT_BLACK, 12 },
        { FC_WEIGHT_EXTRABLACK, 14 },
    };
    auto nearest = std::min_element(std::begin(scale), std::end(scale),
        [&](auto const& a, auto const& b) { return std::fabs(a.first - weight) < std::fabs(b.first - weight); });
    return nearest->second;
}

std::vector<std::string> FontconfigFontManager::available_fonts()
{
    return distinct(FC_POSTSCRIPT_NAME);
}

std::vector<std::string> FontconfigFontManager::available_font_families()
{
    // A font's first family name is its own; later ones are alternatives
    // (such as a width-specific family) that the first family already covers.
    return distinct(FC_FAMILY);
}

std::optional<std::vector<platform::FontMember>> FontconfigFontManager::available_members_of_font_family(std::string const& family)
{
    Pattern wanted = pattern_with(FC_FAMILY, family);
    FontSet fonts = list_fonts(wanted.get(), { FC_POSTSCRIPT_NAME, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SPACING, FC_CHARSET });
    if (!fonts || fonts->nfont == 0)
        return std::nullopt;
    std::vector<platform::FontMember> members;
    std::set<std::string> seen;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        auto name = string_of(font, FC_POSTSCRIPT_NAME);
        if (!name || !seen.insert(*name).second)
            continue;
        double weight = FC_WEIGHT_REGULAR;
        FcPatternGetDouble(font, FC_WEIGHT, 0, &weight);
        members.push_back({ *name, string_of(font, FC_STYLE).value_or(""), weight_from_fontconfig(weight), traits_of(font) });
    }
    // Lightest first, then by traits, as font menus show them.
    std::sort(members.begin(), members.end(), [](auto const& a, auto const& b) {
        return std::tie(a.weight, a.traits, a.style_name) < std::tie(b.weight, b.traits, b.style_name);
    });
    return members;
}

std::optional<double> FontconfigFontManager::default_line_height(std::string const& postscript_name, double points)
{
    // The font of that name.
    Pattern wanted = pattern_with(FC_POSTSCRIPT_NAME, postscript_name);
    FontSet fonts = list_fonts(wanted.get(), { FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_POSTSCRIPT_NAME });
    if (!fonts || fonts->nfont == 0)
        return std::nullopt;
    PangoFontDescription* description = pango_fc_font_description_from_pattern(fonts->fonts[0], FALSE);
    // At 72 dots per inch a point is a device unit: the size goes in unrounded.
    pango_font_description_set_absolute_size(description, points * PANGO_SCALE);
    // A text context of its own for this one question, with metrics that
    // are not snapped to whole pixels. The fonts come from the system's
    // shared font map, as a platform font would (a fresh map costs about
    // two milliseconds a question).
    PangoFontMap* font_map = pango_cairo_font_map_get_default();
    // Fonts installed since the map was made are known to fontconfig's
    // current configuration only.
    if (PANGO_IS_FC_FONT_MAP(font_map) && pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(font_map)) != FcConfigGetCurrent())
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map), FcConfigGetCurrent());
    GObjectPtr<PangoContext> context(pango_font_map_create_context(font_map));
    pango_cairo_context_set_resolution(context.get(), 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    GObjectPtr<PangoFont> font(pango_font_map_load_font(font_map, context.get(), description));
    pango_font_description_free(description);
    if (!font)
        return std::nullopt;
    // Its line height: ascent, descent and line gap, baseline to baseline.
    PangoFontMetrics* metrics = pango_font_get_metrics(font.get(), nullptr);
    double height = static_cast<double>(pango_font_metrics_get_height(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    return height;
}

}
