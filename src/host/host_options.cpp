/*
 * Turns the command line into options and holds the help text. One pass from left to right sorts
 * each argument into a switch, a switch with a value, a link or the bundle path. The package
 * format is checked after the pass, so the order of the switches does not matter. A failure
 * answers nothing and describes itself in the error text if the caller gave a place for it.
 */
#include "host/host_options.h"

namespace pontis::host {

std::string usage_text()
{
    return "Usage: pontis [--inspector] [--verbose] [--watch] [BUNDLE] [LINK...]\n"
           "       pontis --new DIR [--name NAME]\n"
           "       pontis --package BUNDLE --format deb [--output DIR]\n"
           "Runs the web application in BUNDLE (the demo bundle when none is given).\n"
           "\n"
           "  --inspector  enable the web inspector for this run\n"
           "  --verbose    copy log lines to standard error\n"
           "  --register   install a desktop entry so the bundle's URL schemes open here\n"
           "  --watch      reload the page when a file under the bundle's resources changes\n"
           "  --new DIR    write a new bundle into DIR (--name NAME names the app) and exit\n"
           "  --package    build a Debian package of the bundle with this shell (into --output DIR) and exit\n"
           "  --version    print the version and exit\n"
           "  --help       print this text and exit\n"
           "\n"
           "A LINK of the bundle's URL schemes is handed to the shell that already runs the bundle.\n";
}

std::optional<Options> parse_options(int argc, char** argv, std::string* error)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help and version only set a flag and parsing goes on, so a later unknown switch still
        // fails the whole line.
        if (arg == "--help" || arg == "-h")
            options.show_help = true;
        else if (arg == "--version")
            options.show_version = true;
        else if (arg == "--inspector")
            options.inspector = true;
        else if (arg == "--register")
            options.register_entry = true;
        else if (arg == "--verbose" || arg == "-v")
            options.verbose = true;
        else if (arg == "--watch")
            options.watch = true;
        else if (arg == "--package")
            options.package = true;
        else if (arg == "--new" || arg == "--name" || arg == "--format" || arg == "--output") {
            if (i + 1 >= argc) {
                if (error)
                    *error = arg + " needs a value";
                return std::nullopt;
            }
            // The last case stands for --output, the only switch left of the four that lead here.
            std::string& value = arg == "--new" ? options.new_bundle_dir
                : arg == "--name"               ? options.new_bundle_name
                : arg == "--format"             ? options.package_format
                                                : options.package_output;
            // The next argument is taken whatever it looks like and skipped by the loop: after
            // "--new --watch" the folder is "--watch" and watching stays off.
            value = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            if (error)
                *error = "unknown switch " + arg;
            return std::nullopt;
        } else if (arg.find(':') != std::string::npos && arg.find('/') != 0 && arg.rfind("./", 0) != 0)
            options.links.push_back(arg);
        else if (options.bundle_path.empty())
            options.bundle_path = arg;
        else {
            // A second argument that is neither switch nor link ends up here. An argument with a
            // colon counts as a link unless it starts with "/" or "./": "demo:open" is a link,
            // "./a:b" a bundle path.
            if (error)
                *error = "more than one bundle given";
            return std::nullopt;
        }
    }
    if (options.package && options.package_format != "deb") {
        if (error)
            *error = "unknown package format " + options.package_format + " (known: deb)";
        return std::nullopt;
    }
    return options;
}

}
