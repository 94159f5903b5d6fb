#pragma once

#include <string>
#include <string_view>

namespace pontis {

// The full path of a bundle resource named by a slash-separated name such as
// "img/tray.png", or the empty string when the bundle has no such file.
std::string path_for_resource(std::string_view name);

}
