#include "host/host_app.h"

#include "host/dev_loop.h"
#include "host/install_layout.h"

#include "foundation/log.h"
#include "host/link_handover.h"
#include "host/serving/host_server.h"
#include "host/serving/host_services.h"
#include "host/shell_main_window.h"
#include "platform/gtk/gtk_application.h"
#include "platform/gtk/gtk_warm_web_process.h"
#include "platform/gtk/gtk_web_view.h"
#include "platform/gtk/install_services.h"
#include "platform/linux/directory_bundle.h"
#include "platform/linux/session_bus.h"
#include "platform/linux/standard_services.h"
#include "platform/linux/xdg_paths.h"
#include "shell/app_delegate.h"
#include "shell/window_controller.h"

#include <cstdlib>
#include <glib-unix.h>

namespace pontis::host {

namespace {

std::string application_id(std::string const& identifier)
{
    return g_application_id_is_valid(identifier.c_str()) ? identifier : std::string("org.pontis.App");
}

// Whether a shell for this bundle already owns its name on the session bus,
// so this start only hands its links over. Asking starts nothing.
bool name_is_owned(std::string const& name)
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    bool owned = linux_platform::bus_name_has_owner(bus, name.c_str());
    g_object_unref(bus);
    return owned;
}

gboolean on_quit_signal(gpointer data)
{
    g_application_quit(G_APPLICATION(data));
    return G_SOURCE_REMOVE;
}

}

HostApp::HostApp(Options options, std::shared_ptr<linux_platform::DirectoryBundle> bundle,
    std::unique_ptr<linux_platform::PendingStandardServices> standard_services)
    : m_options(std::move(options))
    , m_bundle(std::move(bundle))
    , m_standard_services(std::move(standard_services))
{ }

HostApp::~HostApp()
{
    // The answers for web processes refer to the delegate's window; they go first.
    m_remote.reset();
    m_delegate.reset();
    // Made here for the web views, which hold references of their own.
    if (m_web_context)
        g_object_unref(m_web_context);
    m_server.reset();
    m_handover.reset();
    if (m_application)
        g_object_unref(m_application);
}

int HostApp::run(int argc, char** argv)
{
    // One shell per bundle: a second start hands its links to the first,
    // over D-Bus where there is a session bus, over a socket of ours otherwise.
    auto flags = G_APPLICATION_HANDLES_OPEN;
    if (!LinkHandover::session_bus_available()) {
        std::string error;
        m_handover = LinkHandover::claim(m_bundle->identifier(), &error);
        if (!m_handover)
            log_format("No session bus and no link socket (%@): this shell runs on its own", error);
        else if (!m_handover->is_first())
            return m_handover->hand_over(m_options.links) ? 0 : 1;
        flags = static_cast<GApplicationFlags>(flags | G_APPLICATION_NON_UNIQUE);
    }
    m_application = gtk_application_new(application_id(m_bundle->identifier()).c_str(), flags);
    g_signal_connect(m_application, "startup", G_CALLBACK(on_startup), this);
    g_signal_connect(m_application, "activate", G_CALLBACK(on_activate), this);
    g_signal_connect(m_application, "open", G_CALLBACK(on_open), this);
    if (!start_engine())
        return 1;
    // Only the links reach GApplication; the bundle and switches are ours.
    std::vector<char*> args { argc > 0 ? argv[0] : const_cast<char*>("pontis") };
    for (auto& link : m_options.links)
        args.push_back(link.data());
    return g_application_run(G_APPLICATION(m_application), static_cast<int>(args.size()), args.data());
}

void HostApp::on_startup(GApplication*, gpointer data)
{
    static_cast<HostApp*>(data)->start_up();
}

void HostApp::on_activate(GApplication*, gpointer data)
{
    auto* self = static_cast<HostApp*>(data);
    // A start without links: the platform's reopen.
    if (self->m_delegate && self->m_started)
        self->m_delegate->should_handle_reopen(false);
    self->m_started = true;
}

void HostApp::on_open(GApplication*, GFile** files, gint count, gchar const*, gpointer data)
{
    auto* self = static_cast<HostApp*>(data);
    self->m_started = true;
    for (gint i = 0; i < count; ++i) {
        gchar* uri = g_file_get_uri(files[i]);
        if (uri && self->m_shell_application)
            self->m_shell_application->open_link(uri);
        g_free(uri);
    }
}

WebKitWebContext* HostApp::make_web_context()
{
    std::string data_home = linux_platform::XdgPaths().user_directory(platform::Paths::Directory::ApplicationSupport).value_or("/tmp");
    std::string data = data_home + "/" + m_bundle->name();
    WebKitWebsiteDataManager* manager = WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory",
        data.c_str(), "local-storage-directory", (data + "/LocalStorage").c_str(), "base-cache-directory",
        (linux_platform::XdgPaths().home_directory() + "/.cache/pontis/" + m_bundle->identifier()).c_str(), nullptr));
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    webkit_web_context_set_web_extensions_directory(context, extension_directory().c_str());
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&builder, "{sv}", "socket", g_variant_new_string(m_server->server().socket_path().c_str()));
    g_variant_builder_add(&builder, "{sv}", "token", g_variant_new_string(m_server->server().token().c_str()));
    g_variant_builder_add(&builder, "{sv}", "bundle", g_variant_new_string(m_bundle->bundle_path().c_str()));
    g_variant_builder_add(&builder, "{sv}", "verbose", g_variant_new_string(m_options.verbose ? "1" : "0"));
    webkit_web_context_set_web_extensions_initialization_user_data(context, g_variant_builder_end(&builder));
    return context;
}

// The web process starts before the application registers its name: its
// start is the longest part of the way to the page, and the rest of the
// shell's start happens beside it. A start that finds its name taken will
// hand its links over and end, and starts none.
bool HostApp::start_engine()
{
    std::string error;
    m_server = HostServer::start(&error);
    if (!m_server) {
        log_format("Cannot open the host socket: %@", error);
        return false;
    }
    // From here a signal ends the application cleanly, taking the socket's file with it.
    g_unix_signal_add(SIGINT, on_quit_signal, m_application);
    g_unix_signal_add(SIGTERM, on_quit_signal, m_application);
    m_web_context = make_web_context();
    if (m_handover || !name_is_owned(application_id(m_bundle->identifier())))
        m_warm_process = std::make_unique<gtk::GtkWarmWebProcess>(m_web_context);
    return true;
}

void HostApp::start_up()
{
    m_shell_application = gtk::install_services(G_APPLICATION(m_application), *m_bundle, m_web_context, std::move(m_warm_process));
    m_standard_services->install();
    if (m_handover) {
        m_handover->set_handler([this](std::vector<std::string> const& links) {
            for (auto const& link : links)
                m_shell_application->open_link(link);
            // A start without links is the platform's reopen.
            if (links.empty() && m_delegate)
                m_delegate->should_handle_reopen(false);
        });
    }

    // The application lives while the shell runs, windows or not.
    g_application_hold(G_APPLICATION(m_application));
    m_delegate = std::make_unique<shell::AppDelegate>();
    m_delegate->will_finish_launching();
    m_delegate->did_finish_launching();
    m_main_window = std::make_unique<ShellMainWindow>(*m_delegate);
    m_remote = std::make_unique<host::HostServices>(m_server->server(), *m_main_window);
    // Dropped files belong to the App command, which lives next to the page.
    gtk::GtkShellWebView::set_drop_observer([server = &m_server->server()](std::vector<std::string> const& files) {
        server->broadcast(ipc::MessageName::ServiceNotice, remote::notice_payload(remote::service_notices, remote::FilesDropped { files }));
    });
    start_dev_loop();
}

// --inspector and --watch: the developer's tools on the main window.
void HostApp::start_dev_loop()
{
    if (m_options.inspector) {
        if (auto controller = m_delegate->window_controller(); controller && controller->web_view()) {
            auto preferences = controller->web_preferences();
            preferences.developer_extras_enabled = true;
            controller->web_view()->set_preferences(preferences);
        }
    }
    if (m_options.watch || m_options.inspector)
        m_dev_loop
            = std::make_unique<DevLoop>(m_delegate->window_controller(), m_bundle->resource_path(), m_options.watch, m_options.inspector);
}

}
