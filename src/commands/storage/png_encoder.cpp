/*
 * Turns decoded RGBA pixels into PNG bytes in memory with libpng's simplified write API. The
 * bitmap is checked first, then one call measures the encoding and a second call fills a string of
 * that size.
 */
#include "commands/storage/png_encoder.h"

#include <png.h>

#include <limits>

namespace pontis::commands {

std::optional<std::string> encode_png(platform::Pasteboard::Image const& image)
{
    if (image.width <= 0 || image.height <= 0)
        return std::nullopt;
    auto const width = static_cast<std::size_t>(image.width);
    auto const height = static_cast<std::size_t>(image.height);
    // Dividing instead of multiplying keeps the check from overflowing. A 3x2 image needs 24
    // bytes; with 23, 23 / 4 / 3 gives 1, less than 2, so it is refused.
    if (width > std::numeric_limits<png_uint_32>::max() / 4 || image.rgba.size() / 4 / width < height)
        return std::nullopt;

    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    // Ask for the size the encoding needs, then encode into it.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    bool const written = png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr);
    png_image_free(&png);
    if (!written)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

}
