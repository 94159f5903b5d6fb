// pontis: runs a web application bundle in a native window.

#include "host/host_app.h"
#include "host/desktop_entry.h"
#include "host/host_options.h"
#include "host/deb_packager.h"
#include "host/install_layout.h"
#include "host/link_handover.h"
#include "host/new_bundle.h"
#include "platform/launch_environment.h"
#include "platform/linux/accessibility_switch.h"
#include "platform/linux/compositing_switch.h"
#include "platform/linux/directory_bundle.h"
#include "platform/linux/file_log_sink.h"
#include "platform/linux/standard_services.h"
#include "platform/linux/syslog_sink.h"
#include "platform/linux/thread_pool.h"
#include "platform/gtk/glib_main_queue.h"
#include "platform/services.h"
#include "shell/config_check.h"

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <unistd.h>

using namespace pontis;

namespace pontis {
// types/pontis.d.ts as built, for new bundles.
extern std::string_view const page_declarations;
}

namespace {

void prefer_x11()
{
    // Page coordinates place windows absolutely, which only X11 allows.
    if (!std::getenv("GDK_BACKEND") && std::getenv("WAYLAND_DISPLAY"))
        platform::LaunchEnvironment::change("GDK_BACKEND", "x11");
}

}

int main(int argc, char** argv)
{
    std::string error;
    auto options = host::parse_options(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "pontis: %s\n%s", error.c_str(), host::usage_text().c_str());
        return 2;
    }
    if (options->show_help) {
        std::fputs(host::usage_text().c_str(), stdout);
        return 0;
    }
    if (options->show_version) {
        std::printf("pontis %s\n", PONTIS_VERSION);
        return 0;
    }
    // --verbose asks for every level; a terminal only gets a copy of the log.
    bool debug_level = options->verbose;
    if (debug_level)
        platform::LaunchEnvironment::change("PONTIS_LOG", "debug"); // for the web process too
    options->verbose = options->verbose || isatty(STDERR_FILENO);
    auto system_log = std::make_shared<linux_platform::SyslogSink>("pontis", options->verbose);
    install_log_sink(system_log);

    if (!options->new_bundle_dir.empty()) {
        if (!host::write_new_bundle(options->new_bundle_dir, options->new_bundle_name, page_declarations, &error)) {
            std::fprintf(stderr, "pontis: %s\n", error.c_str());
            return 1;
        }
        std::printf("A new bundle is in %s; run it with: pontis --watch %s\n", options->new_bundle_dir.c_str(), options->new_bundle_dir.c_str());
        return 0;
    }
    std::string bundle_path = options->bundle_path.empty() ? host::demo_bundle_directory() : options->bundle_path;
    auto bundle = linux_platform::DirectoryBundle::open(bundle_path, &error);
    if (!bundle) {
        std::fprintf(stderr, "pontis: %s\n", error.c_str());
        return 1;
    }
    auto log_file = linux_platform::install_app_log(system_log, "pontis", bundle->identifier(), debug_level);
    log_debug("Log file: " + (log_file.empty() ? std::string("none") : log_file));
    // Mistakes in the bundle's files are told before anything uses them.
    for (auto const& problem : shell::check_bundle_files(bundle->bundle_path()))
        log_line(problem.severity == shell::ConfigProblem::Severity::Error ? LogLevel::Error : LogLevel::Warning, problem.message);
    if (options->package) {
        auto built = host::build_deb(*bundle, host::executable_path(), host::extension_directory(), options->package_output, &error);
        if (built.file.empty()) {
            std::fprintf(stderr, "pontis: %s\n", error.c_str());
            return 1;
        }
        std::error_code ec;
        std::printf("%s (%ju bytes)\nDepends: %s\n", built.file.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(built.file, ec)),
            built.depends.c_str());
        return 0;
    }
    if (options->register_entry) {
        char resolved[4096];
        ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
        std::string executable = length > 0 ? std::string(resolved, static_cast<std::size_t>(length)) : std::string(argv[0]);
        auto file = host::register_desktop_entry(*bundle, executable, &error);
        if (file.empty()) {
            std::fprintf(stderr, "pontis: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", file.c_str());
        return 0;
    }
    bool accessible = linux_platform::AccessibilitySwitch::apply(host::LinkHandover::session_bus_available());
    log_debug(accessible ? "Accessibility: on, the desktop asks for it" : "Accessibility: off, nothing on the desktop asks for it");
    bool composited = linux_platform::CompositingSwitch::apply();
    log_debug(composited ? "Compositing: on" : "Compositing: off, pages are painted without a GPU");
    // The preferences store opens while the display and the engine start.
    auto standard_services = std::make_unique<linux_platform::PendingStandardServices>(bundle->identifier());
    prefer_x11();
    // The window's class is the identifier, as the desktop entry's StartupWMClass says.
    g_set_prgname(bundle->identifier().c_str());
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "pontis: cannot open a display (is DISPLAY set?)\n");
        return 1;
    }
    platform::install<platform::Bundle>(bundle);
    platform::install<platform::MainQueue>(std::make_shared<gtk::GLibMainQueue>());
    platform::install<platform::BackgroundQueue>(std::make_shared<linux_platform::ThreadPool>());

    host::HostApp app(std::move(*options), bundle, std::move(standard_services));
    int status = app.run(argc, argv);
    platform::uninstall_all();
    return status;
}
