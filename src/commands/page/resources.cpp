#include "commands/page/resources.h"

#include "foundation/log.h"
#include "platform/bundle.h"
#include "platform/services.h"

namespace pontis {

std::string path_for_resource(std::string_view name)
{
    auto* bundle = platform::get<platform::Bundle>();
    if (!bundle)
        return {};
    // The last piece is the file name; the rest is the directory.
    auto slash = name.rfind('/');
    std::string file = std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
    std::string directory = slash == std::string_view::npos ? std::string {} : std::string(name.substr(0, slash));
    // The search directory is "./" followed by that directory.
    auto search = format("%@/%@", { ".", directory });
    // Ask the bundle, relative to its resource folder.
    return bundle->path_for_resource(file, search).value_or(std::string {});
}

}
