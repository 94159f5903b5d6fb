/*
 * Holds one engine string reference and releases it on destruction; the JSStringRef constructor
 * takes over the caller's reference without retaining it, and copying is deleted so that the
 * release happens once.
 */
#pragma once

#include <JavaScriptCore/JavaScript.h>

#include <string>
#include <string_view>

namespace pontis::bridge {

// Owns one JSStringRef.
class JSString {
public:
    explicit JSString(std::string_view utf8);
    explicit JSString(JSStringRef adopted)
        : m_ref(adopted)
    { }
    JSString(JSString const&) = delete;
    JSString& operator=(JSString const&) = delete;
    ~JSString()
    {
        if (m_ref)
            JSStringRelease(m_ref);
    }
    JSStringRef get() const { return m_ref; }
    std::string utf8() const;

private:
    JSStringRef m_ref { nullptr };
};

std::string to_utf8(JSStringRef);

}
