// pontis: runs a web application bundle in a native window, or makes,
// packages or registers one (each subcommand in host/subcommands/).

#include "host/host_options.h"
#include "host/subcommands/subcommand.h"

#include <cstdio>

using namespace pontis;

int main(int argc, char** argv)
{
    std::string error;
    auto options = host::parse_options(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "pontis: %s\n%s", error.c_str(), host::usage_text().c_str());
        return 2;
    }
    auto const& subcommand = host::choose_subcommand(*options);
    host::Invocation invocation { std::move(*options), argc, argv, nullptr };
    return host::run_subcommand(subcommand, invocation);
}
