/*
 * Converts text between UTF-8 and the engine's UTF-16 strings; lengths are passed explicitly, so
 * no terminator is needed, and a null string reads as empty.
 */
#include "bridge/js_string.h"

#include "foundation/utf.h"

namespace pontis::bridge {

JSString::JSString(std::string_view utf8)
{
    auto units = utf8_to_utf16(utf8);
    m_ref = JSStringCreateWithCharacters(reinterpret_cast<JSChar const*>(units.data()), units.size());
}

std::string JSString::utf8() const
{
    return to_utf8(m_ref);
}

std::string to_utf8(JSStringRef string)
{
    if (!string)
        return {};
    auto const* chars = reinterpret_cast<char16_t const*>(JSStringGetCharactersPtr(string));
    return utf16_to_utf8({ chars, JSStringGetLength(string) });
}

}
