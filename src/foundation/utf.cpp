#include "foundation/utf.h"

#include <cstdint>
#include <cstring>

namespace pontis {

namespace {
constexpr char32_t replacement = 0xFFFD;

// Decodes one code point at `i`, advancing it; ill-formed sequences give U+FFFD.
char32_t decode_utf8(std::string_view s, std::size_t& i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i++);
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t cp;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        return replacement;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80)
            return replacement;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return replacement;
    return cp;
}

}

std::u16string utf8_to_utf16(std::string_view s)
{
    // Never more units than bytes: a four-byte sequence gives two units and
    // every other byte at most one. Writing into a sized buffer keeps large
    // texts (a program's whole output) fast.
    std::u16string out(s.size(), u'\0');
    char16_t* next = out.data();
    for (std::size_t i = 0; i < s.size();) {
        // ASCII runs are the common case.
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            *next++ = static_cast<char16_t>(s[i++]);
            continue;
        }
        char32_t cp = decode_utf8(s, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *next++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *next++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *next++ = static_cast<char16_t>(cp);
        }
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

std::string utf16_to_utf8(std::u16string_view s)
{
    // The exact size first, then one write into a sized buffer: large texts
    // (a file read into the page and back) stay fast.
    std::size_t size = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t unit = s[i];
        if (unit < 0x80)
            size += 1;
        else if (unit < 0x800)
            size += 2;
        else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
            size += 4, ++i;
        else
            size += 3;
    }
    std::string out(size, '\0');
    char* next = out.data();
    auto put = [&](char32_t cp) {
        if (cp < 0x80) {
            *next++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *next++ = static_cast<char>(0xC0 | (cp >> 6));
            *next++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *next++ = static_cast<char>(0xE0 | (cp >> 12));
            *next++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *next++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *next++ = static_cast<char>(0xF0 | (cp >> 18));
            *next++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *next++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *next++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t unit = s[i];
        if (unit < 0x80) {
            *next++ = static_cast<char>(unit);
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            put(0x10000 + ((unit - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
            continue;
        }
        put((unit >= 0xD800 && unit <= 0xDFFF) ? replacement : unit);
    }
    return out;
}

bool is_valid_utf8(std::string_view s)
{
    // Well-formed UTF-8 as Unicode's table of byte sequences defines it; a
    // run of ASCII is skipped eight bytes at a time, which makes text
    // files cheap to check.
    auto const* p = reinterpret_cast<unsigned char const*>(s.data());
    auto const* const end = p + s.size();
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (!(word & 0x8080808080808080ull)) {
                p += 8;
                continue;
            }
        }
        unsigned char const lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        auto continuation = [&](std::ptrdiff_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
            return end - p > at && p[at] >= low && p[at] <= high;
        };
        if (lead >= 0xC2 && lead <= 0xDF) {
            if (!continuation(1))
                return false;
            p += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            unsigned char const low = lead == 0xE0 ? 0xA0 : 0x80;
            unsigned char const high = lead == 0xED ? 0x9F : 0xBF;
            if (!continuation(1, low, high) || !continuation(2))
                return false;
            p += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            unsigned char const low = lead == 0xF0 ? 0x90 : 0x80;
            unsigned char const high = lead == 0xF4 ? 0x8F : 0xBF;
            if (!continuation(1, low, high) || !continuation(2) || !continuation(3))
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

}
