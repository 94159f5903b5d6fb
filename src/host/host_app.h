#pragma once

// The host process: the platform's services on the display, the socket for
// web processes, the web context, and the shell's application delegate.

#include "host/host_options.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

namespace pontis::linux_platform {
class DirectoryBundle;
class PendingStandardServices;
}

namespace pontis::shell {
class AppDelegate;
}

namespace pontis::gtk {
class GtkShellApplication;
class GtkWarmWebProcess;
}

namespace pontis::host {

class DevLoop;
class HostServer;
class HostServices;
class LinkHandover;
class ShellMainWindow;

class HostApp {
public:
    HostApp(Options options, std::shared_ptr<linux_platform::DirectoryBundle> bundle,
        std::unique_ptr<linux_platform::PendingStandardServices> standard_services);
    ~HostApp();
    // Runs until the application quits; answers the exit status.
    int run(int argc, char** argv);

private:
    static void on_startup(GApplication*, gpointer);
    static void on_activate(GApplication*, gpointer);
    static void on_open(GApplication*, GFile**, gint, gchar const*, gpointer);
    bool start_engine();
    void start_up();
    void start_dev_loop();
    WebKitWebContext* make_web_context();

    Options m_options;
    std::shared_ptr<linux_platform::DirectoryBundle> m_bundle;
    std::unique_ptr<linux_platform::PendingStandardServices> m_standard_services;
    GtkApplication* m_application { nullptr };
    std::shared_ptr<gtk::GtkShellApplication> m_shell_application;
    std::unique_ptr<HostServer> m_server;
    std::unique_ptr<LinkHandover> m_handover;
    // The delegate's main window as the answers for web processes see it.
    std::unique_ptr<ShellMainWindow> m_main_window;
    std::unique_ptr<HostServices> m_remote;
    std::unique_ptr<shell::AppDelegate> m_delegate;
    std::unique_ptr<DevLoop> m_dev_loop;
    WebKitWebContext* m_web_context { nullptr };
    std::unique_ptr<gtk::GtkWarmWebProcess> m_warm_process;
    bool m_started { false };
};

}
