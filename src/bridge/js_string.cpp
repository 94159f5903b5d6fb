#include "bridge/js_string.h"

#include "foundation/utf.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace pontis::bridge {

namespace {

// Below this a UTF-16 copy is cheap and the text needs no terminator.
constexpr std::size_t direct_threshold = 4096;

JSStringRef from_utf16(std::string_view utf8)
{
    auto units = utf8_to_utf16(utf8);
    return JSStringCreateWithCharacters(reinterpret_cast<JSChar const*>(units.data()), units.size());
}

// The engine reads well-formed UTF-8 itself, into its one-byte form when the
// text is ASCII; text with zero bytes or ill-formed sequences takes the
// replacing conversion.
JSStringRef from_terminated_utf8(char const* text, std::size_t size)
{
    if (size < direct_threshold || std::memchr(text, 0, size))
        return from_utf16({ text, size });
    JSStringRef string = JSStringCreateWithUTF8CString(text);
    if (JSStringGetLength(string) > 0)
        return string;
    JSStringRelease(string);
    return from_utf16({ text, size });
}

}

JSString::JSString(std::string_view utf8)
{
    if (utf8.size() < direct_threshold) {
        m_ref = from_utf16(utf8);
        return;
    }
    std::string terminated(utf8);
    m_ref = from_terminated_utf8(terminated.c_str(), terminated.size());
}

JSString::JSString(std::string const& utf8) : m_ref(from_terminated_utf8(utf8.c_str(), utf8.size())) { }

std::string JSString::utf8() const
{
    return to_utf8(m_ref);
}

std::string to_utf8(JSStringRef string)
{
    if (!string)
        return {};
    std::size_t length = JSStringGetLength(string);
    if (length < direct_threshold) {
        auto const* chars = reinterpret_cast<char16_t const*>(JSStringGetCharactersPtr(string));
        return utf16_to_utf8({ chars, length });
    }
    // The engine converts from whichever form it holds (asking for the
    // characters would widen a one-byte string first), replacing lone
    // surrogates; the buffer is left uninitialised.
    std::size_t capacity = JSStringGetMaximumUTF8CStringSize(string);
    std::unique_ptr<char, decltype(&std::free)> buffer(static_cast<char*>(std::malloc(capacity)), &std::free);
    if (!buffer)
        return {};
    std::size_t written = JSStringGetUTF8CString(string, buffer.get(), capacity);
    return std::string(buffer.get(), written > 0 ? written - 1 : 0);
}

}
