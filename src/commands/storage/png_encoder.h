#pragma once

#include "platform/pasteboard.h"

#include <optional>
#include <string>

namespace pontis::commands {

// The PNG bytes of a decoded bitmap, or nothing when the bitmap is not a
// whole image (no pixels, or fewer bytes than its size needs).
std::optional<std::string> encode_png(platform::Pasteboard::Image const& image);

}
