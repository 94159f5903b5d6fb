#pragma once

// The host's web view: WebKitGTK's view with the shell's client wired to its
// signals. Script given to evaluate runs in the web process after the host
// returns to its loop; the host never waits for it.

#include "platform/crash_reloads.h"
#include "platform/web_view.h"

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

namespace pontis::gtk {

class GtkShellWindow;

class GtkShellWebView final : public platform::WebView, public std::enable_shared_from_this<GtkShellWebView> {
public:
    explicit GtkShellWebView(WebKitWebContext*);
    // A view that shares `related`'s web process, so the pages of one app
    // and the pop-ups they open live next to each other.
    explicit GtkShellWebView(WebKitWebView* related);
    ~GtkShellWebView() override;

    WebKitWebView* widget() const { return m_view; }
    void set_window(GtkShellWindow* window) { m_window = window; }

    // ^platform::WebView
    void evaluate_script(std::string const& script) override;
    std::uint64_t page_id() const override { return webkit_web_view_get_page_id(m_view); }
    void load_url(std::string const& url) override;
    void set_client(std::weak_ptr<platform::WebViewClient> client) override { m_client = std::move(client); }
    void set_preferences(platform::WebPreferences const&) override;
    void set_application_name_for_user_agent(std::string const&) override;
    void set_custom_user_agent(std::string const&) override;
    void set_draws_background(bool) override;
    void set_should_close_with_window(bool) override { }
    void set_group_name(std::string const&) override { }
    void set_cookie_accept_policy(platform::CookieAcceptPolicy) override;
    void show_inspector() override;
    platform::Rect frame() const override { return m_frame; }
    void set_frame(platform::Rect) override;
    void set_alpha(double) override;

    // Told of the file names of every drop the page is about to handle.
    using DropObserver = std::function<void(std::vector<std::string> const& files)>;
    static void set_drop_observer(DropObserver);

    // The engine's stock context-menu actions in the shell's tag numbers.
    static int tag_for_action(WebKitContextMenuAction);

private:
    void connect_signals();
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer);
    static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
    static gboolean on_file_chooser(WebKitWebView*, WebKitFileChooserRequest*, gpointer);
    static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
    static void on_drag_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint, gpointer);
    std::shared_ptr<platform::WebViewClient> client() const { return m_client.lock(); }

    static void on_load_failed_signal(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static gboolean on_reload_due(gpointer);

    WebKitWebView* m_view;
    GtkShellWindow* m_window { nullptr };
    std::weak_ptr<platform::WebViewClient> m_client;
    platform::Rect m_frame;
    platform::CrashReloads m_crash_reloads;
    bool m_load_failed { false };
    bool m_reloads_stopped { false };
    guint m_reload_source { 0 };
};

}
