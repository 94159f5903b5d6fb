// pontis: runs a web application bundle in a native window.

#include "foundation/log.h"
#include "host/host_options.h"
#include "host/host_server.h"
#include "platform/gtk/glib_main_queue.h"
#include "platform/linux/directory_bundle.h"
#include "platform/linux/syslog_sink.h"
#include "platform/linux/thread_pool.h"
#include "platform/services.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

using namespace pontis;

namespace {

std::string extension_directory()
{
    if (char const* dir = std::getenv("PONTIS_EXTENSION_DIR"))
        return dir;
    return PONTIS_BUILD_EXTENSION_DIR;
}

std::string default_bundle()
{
    if (char const* dir = std::getenv("PONTIS_DEMO_BUNDLE"))
        return dir;
    return PONTIS_SOURCE_DEMO_BUNDLE;
}

gboolean on_quit_signal(gpointer)
{
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

void prefer_x11()
{
    // Page coordinates place windows absolutely, which only X11 allows.
    if (!std::getenv("GDK_BACKEND") && std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY"))
        setenv("GDK_BACKEND", "x11", 1);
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

    bool to_stderr = options->verbose || isatty(STDERR_FILENO);
    platform::install<platform::LogSink>(std::make_shared<linux_platform::SyslogSink>("pontis", to_stderr));

    std::string bundle_path = options->bundle_path.empty() ? default_bundle() : options->bundle_path;
    auto bundle = linux_platform::DirectoryBundle::open(bundle_path, &error);
    if (!bundle) {
        std::fprintf(stderr, "pontis: %s\n", error.c_str());
        return 1;
    }

    prefer_x11();
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "pontis: cannot open a display\n");
        return 1;
    }
    platform::install<platform::Bundle>(bundle);
    platform::install<platform::MainQueue>(std::make_shared<gtk::GLibMainQueue>());
    platform::install<platform::BackgroundQueue>(std::make_shared<linux_platform::ThreadPool>());

    auto server = host::HostServer::start(&error);
    if (!server) {
        std::fprintf(stderr, "pontis: %s\n", error.c_str());
        return 1;
    }
    g_unix_signal_add(SIGINT, on_quit_signal, nullptr);
    g_unix_signal_add(SIGTERM, on_quit_signal, nullptr);

    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_web_extensions_directory(context, extension_directory().c_str());
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&builder, "{sv}", "socket", g_variant_new_string(server->server().socket_path().c_str()));
    g_variant_builder_add(&builder, "{sv}", "token", g_variant_new_string(server->server().token().c_str()));
    g_variant_builder_add(&builder, "{sv}", "bundle", g_variant_new_string(bundle->bundle_path().c_str()));
    g_variant_builder_add(&builder, "{sv}", "verbose", g_variant_new_string(to_stderr ? "1" : "0"));
    webkit_web_context_set_web_extensions_initialization_user_data(context, g_variant_builder_end(&builder));

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1024, 700);
    gtk_window_set_title(GTK_WINDOW(window), bundle->name().c_str());
    GtkWidget* view = webkit_web_view_new_with_context(context);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    std::string uri = "file://" + bundle->resource_path() + "/public/index.html";
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());
    gtk_widget_show_all(window);

    gtk_main();
    return 0;
}
