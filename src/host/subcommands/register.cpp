// `pontis --register BUNDLE`: writes a desktop entry that makes this shell the
// handler of the bundle's URL schemes, and tells its file.

#include "host/subcommands/subcommand.h"

#include "host/desktop_entry.h"

#include <cstdio>
#include <unistd.h>

namespace pontis::host {

int register_bundle(Invocation& invocation)
{
    char resolved[4096];
    ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    std::string executable = length > 0 ? std::string(resolved, static_cast<std::size_t>(length)) : std::string(invocation.argv[0]);
    std::string error;
    auto file = register_desktop_entry(*invocation.bundle, executable, &error);
    if (file.empty()) {
        std::fprintf(stderr, "pontis: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
}

}
