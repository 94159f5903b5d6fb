#include "host/subcommands/subcommand.h"

#include "foundation/log.h"
#include "host/install_layout.h"
#include "platform/launch_environment.h"
#include "platform/linux/directory_bundle.h"
#include "platform/linux/file_log_sink.h"
#include "platform/linux/syslog_sink.h"
#include "shell/config_check.h"

#include <cstdio>
#include <unistd.h>

namespace pontis::host {

namespace {

int print_usage(Invocation&)
{
    std::fputs(usage_text().c_str(), stdout);
    return 0;
}

int print_version(Invocation&)
{
    std::printf("pontis %s\n", PONTIS_VERSION);
    return 0;
}

using Needs = Subcommand::Needs;

// In order: the first that the options choose runs.
Subcommand const subcommands[] = {
    { [](Options const& options) { return options.show_help; }, Needs::Nothing, print_usage },
    { [](Options const& options) { return options.show_version; }, Needs::Nothing, print_version },
    { [](Options const& options) { return !options.new_bundle_dir.empty(); }, Needs::Log, write_bundle },
    { [](Options const& options) { return options.package; }, Needs::Bundle, package_bundle },
    { [](Options const& options) { return options.register_entry; }, Needs::Bundle, register_bundle },
    { [](Options const&) { return true; }, Needs::Bundle, run_bundle },
};

// --verbose asks for every level; a terminal only gets a copy of the log.
// From here `verbose` says whether the log is copied to standard error.
// Answers the system log's sink, for the bundle's log file to join.
std::shared_ptr<linux_platform::SyslogSink> start_log(Options& options)
{
    if (options.verbose)
        platform::LaunchEnvironment::change("PONTIS_LOG", "debug"); // for the web process too
    options.verbose = options.verbose || isatty(STDERR_FILENO);
    auto system_log = std::make_shared<linux_platform::SyslogSink>("pontis", options.verbose);
    install_log_sink(system_log);
    return system_log;
}

// Opens the bundle (the demo when none is given), adds its log file, and tells
// the mistakes in its files before anything uses them.
std::shared_ptr<linux_platform::DirectoryBundle> open_bundle(
    Options const& options, std::shared_ptr<linux_platform::SyslogSink> system_log, bool debug_level)
{
    std::string error;
    std::string bundle_path = options.bundle_path.empty() ? demo_bundle_directory() : options.bundle_path;
    auto bundle = linux_platform::DirectoryBundle::open(bundle_path, &error);
    if (!bundle) {
        std::fprintf(stderr, "pontis: %s\n", error.c_str());
        return nullptr;
    }
    auto log_file = linux_platform::install_app_log(std::move(system_log), "pontis", bundle->identifier(), debug_level);
    log_debug("Log file: " + (log_file.empty() ? std::string("none") : log_file));
    for (auto const& problem : shell::check_bundle_files(bundle->bundle_path()))
        log_line(problem.severity == shell::ConfigProblem::Severity::Error ? LogLevel::Error : LogLevel::Warning, problem.message);
    return bundle;
}

}

Subcommand const& choose_subcommand(Options const& options)
{
    for (auto const& subcommand : subcommands) {
        if (subcommand.chosen(options))
            return subcommand;
    }
    return subcommands[std::size(subcommands) - 1];
}

int run_subcommand(Subcommand const& subcommand, Invocation& invocation)
{
    if (subcommand.needs == Needs::Nothing)
        return subcommand.run(invocation);
    bool debug_level = invocation.options.verbose;
    auto system_log = start_log(invocation.options);
    if (subcommand.needs == Needs::Bundle) {
        invocation.bundle = open_bundle(invocation.options, std::move(system_log), debug_level);
        if (!invocation.bundle)
            return 1;
    }
    return subcommand.run(invocation);
}

}
