#pragma once

// What `pontis` can be asked to do: run a bundle (the default) or, with a
// switch, print its usage or version, write a new bundle (`--new`), build a
// package of one (`--package`) or register it with the desktop
// (`--register`). Each is a line of the table in subcommand.cpp and, past
// the one-line ones, a file of its own here.

#include "host/host_options.h"

#include <memory>

namespace pontis::linux_platform {
class DirectoryBundle;
}

namespace pontis::host {

// What a subcommand runs with.
struct Invocation {
    Options options;
    // The command line as given; the toolkit takes its own switches out of it.
    int argc { 0 };
    char** argv { nullptr };
    // For the subcommands that act on a bundle: opened, with its log file and
    // its mistakes told.
    std::shared_ptr<linux_platform::DirectoryBundle> bundle;
};

struct Subcommand {
    // What is set up before it runs: nothing, the log, or the log and the bundle.
    enum class Needs { Nothing, Log, Bundle };

    bool (*chosen)(Options const&);
    Needs needs;
    // Answers the program's exit status.
    int (*run)(Invocation&);
};

// The first subcommand of the table the options choose; running the bundle
// when they choose none.
Subcommand const& choose_subcommand(Options const&);

// Sets up what the subcommand needs and runs it; answers the exit status.
int run_subcommand(Subcommand const&, Invocation&);

// The subcommands with a file of their own.
int write_bundle(Invocation&);    // new.cpp
int package_bundle(Invocation&);  // package.cpp
int register_bundle(Invocation&); // register.cpp
int run_bundle(Invocation&);      // run.cpp

}
