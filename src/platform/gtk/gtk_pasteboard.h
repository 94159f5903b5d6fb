/*
 * Declares a clipboard that remembers the text and HTML last set, so that each publish can offer
 * both, and reads from whichever application owns the selection.
 */
#pragma once

#include "platform/pasteboard.h"

namespace pontis::gtk {

// The CLIPBOARD selection: plain text, HTML and images.
class GtkPasteboard final : public platform::Pasteboard {
public:
    void clear_contents() override;
    void set_string(std::string const& text, Type) override;
    std::optional<std::string> read_string() override;
    std::optional<std::string> string_for_type(Type) override;
    std::optional<Image> read_image() override;

private:
    void publish();
    std::optional<std::string> m_text;
    std::optional<std::string> m_html;
};

}
