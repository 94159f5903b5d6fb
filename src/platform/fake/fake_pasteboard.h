/*
 * Keeps strings by type beside an optional image and raises a counter on each change. Writing a
 * string leaves other types and the image in place, so a caller that wants to replace everything
 * clears first; put_image drops the strings itself.
 */
#pragma once

#include "platform/pasteboard.h"

#include <map>

namespace pontis::fake {

// An in-memory pasteboard: types with their data, and at most one image.
class FakePasteboard final : public platform::Pasteboard {
public:
    void clear_contents() override
    {
        m_strings.clear();
        m_image.reset();
        ++m_change_count;
    }
    void set_string(std::string const& text, Type type) override
    {
        m_strings[type] = text;
        ++m_change_count;
    }
    std::optional<std::string> read_string() override { return string_for_type(Type::PlainText); }
    std::optional<std::string> string_for_type(Type type) override
    {
        auto it = m_strings.find(type);
        if (it == m_strings.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<Image> read_image() override { return m_image; }

    // Plays another application that put an image on the pasteboard.
    void put_image(Image image)
    {
        m_strings.clear();
        m_image = std::move(image);
        ++m_change_count;
    }
    // Counts operations, not differences: clearing and then setting one string adds 2, and setting
    // the same text again still adds 1.
    int change_count() const { return m_change_count; }

private:
    std::map<Type, std::string> m_strings;
    std::optional<Image> m_image;
    int m_change_count { 0 };
};

}
