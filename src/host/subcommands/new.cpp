// `pontis --new DIR [--name NAME]`: writes a bundle that runs at once.

#include "host/subcommands/subcommand.h"

#include "host/new_bundle.h"

#include <cstdio>

namespace pontis {
// types/pontis.d.ts as built, for new bundles.
extern std::string_view const page_declarations;
}

namespace pontis::host {

int write_bundle(Invocation& invocation)
{
    auto const& dir = invocation.options.new_bundle_dir;
    std::string error;
    if (!write_new_bundle(dir, invocation.options.new_bundle_name, page_declarations, &error)) {
        std::fprintf(stderr, "pontis: %s\n", error.c_str());
        return 1;
    }
    std::printf("A new bundle is in %s; run it with: pontis --watch %s\n", dir.c_str(), dir.c_str());
    return 0;
}

}
