#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pontis::platform {

// The system's general pasteboard.
class Pasteboard {
public:
    enum class Type { PlainText, Html };

    // A decoded bitmap: 8-bit RGBA rows, top row first.
    struct Image {
        int width { 0 };
        int height { 0 };
        std::vector<std::uint8_t> rgba;
    };

    virtual ~Pasteboard() = default;
    // Removes every type the pasteboard holds.
    virtual void clear_contents() = 0;
    virtual void set_string(std::string const& text, Type) = 0;
    // The first text object the pasteboard can provide, if any.
    virtual std::optional<std::string> read_string() = 0;
    // The data of one type, if the pasteboard holds it.
    virtual std::optional<std::string> string_for_type(Type) = 0;
    // The first image the pasteboard can provide, if any.
    virtual std::optional<Image> read_image() = 0;
};

}
