/*
 * Wraps a WebKitWebView for the shell: calls from the shell become WebKit or GTK calls on m_view,
 * and signals from the view are passed to the client. The static handlers receive the object as
 * their data pointer, and those that need an answer leave the matter to the engine when there is
 * no client. Crash recovery spans several of them: on_web_process_terminated reloads at once,
 * later through a timer, or gives up with a fixed page, while on_load_changed ends the run of
 * crashes after a good load.
 */
#include "platform/gtk/gtk_web_view.h"

#include "foundation/log.h"
#include "platform/gtk/gtk_window.h"
#include "platform/gtk/library_allocations.h"

#include <cmath>
#include <map>
#include <string>

namespace pontis::gtk {

namespace {

// The engine's construction of a view, before any handler of ours is
// connected to it.
WebKitWebView* new_view(WebKitWebContext* context, WebKitWebView* related)
{
    // Exactly one argument is used: a related view, whose web process the new view shares, or else
    // the context. Sinking the floating reference makes it ours, and the destructor releases it.
    LibraryAllocations engine;
    GtkWidget* view = related ? webkit_web_view_new_with_related_view(related) : webkit_web_view_new_with_context(context);
    return WEBKIT_WEB_VIEW(g_object_ref_sink(view));
}

}

GtkShellWebView::GtkShellWebView(WebKitWebContext* context)
    : m_view(new_view(context, nullptr))
{
    connect_signals();
}

GtkShellWebView::GtkShellWebView(WebKitWebView* related)
    : m_view(new_view(nullptr, related))
{
    connect_signals();
}

// Each handler gets a raw pointer to this object, so the destructor has to disconnect them all. A
// new signal connected with the same data is covered by that too.
void GtkShellWebView::connect_signals()
{
    g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(m_view, "script-dialog", G_CALLBACK(on_script_dialog), this);
    g_signal_connect(m_view, "run-file-chooser", G_CALLBACK(on_file_chooser), this);
    g_signal_connect(m_view, "context-menu", G_CALLBACK(on_context_menu), this);
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(m_view, "create", G_CALLBACK(on_create), this);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    g_signal_connect(m_view, "load-failed", G_CALLBACK(on_load_failed_signal), this);
    g_signal_connect(m_view, "drag-data-received", G_CALLBACK(on_drag_data_received), this);
}

namespace {
GtkShellWebView::DropObserver& drop_observer()
{
    // One observer serves all views. Setting another replaces it, and an empty one turns the
    // reports off.
    static GtkShellWebView::DropObserver observer;
    return observer;
}
}

void GtkShellWebView::set_drop_observer(DropObserver observer)
{
    drop_observer() = std::move(observer);
}

void GtkShellWebView::on_drag_data_received(
    GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint, gpointer user_data)
{
    auto* self = static_cast<GtkShellWebView*>(user_data);
    gchar** uris = gtk_selection_data_get_uris(data);
    // A drop that carries no URI list, such as plain text, is not reported to the client or the
    // observer.
    if (!uris)
        return;
    std::vector<std::string> files;
    for (gchar** uri = uris; *uri; ++uri) {
        // Only file URIs convert: one ending in /tmp/a%20b.txt becomes /tmp/a b.txt, while an http
        // link yields null and is skipped. The client is told even if the list ends up empty; the
        // observer is not.
        if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
            files.emplace_back(path);
            g_free(path);
        }
    }
    g_strfreev(uris);
    // The page handles the drop itself after this; the shell sees the names first.
    if (auto client = self->client())
        client->will_perform_drag_destination_action(*self, platform::DragDestinationActionDHTML, { true, files });
    if (!files.empty() && drop_observer())
        drop_observer()(files);
}

GtkShellWebView::~GtkShellWebView()
{
    // A reload still waiting in the main loop would call on_reload_due with a dangling pointer.
    if (m_reload_source)
        g_source_remove(m_reload_source);
    // A parent container may still hold a reference to the view, so it can outlive this object and
    // go on emitting signals.
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_object_unref(m_view);
}

void GtkShellWebView::evaluate_script(std::string const& script)
{
    // The length is passed explicitly, so the script need not end at a null byte. No callback is
    // given: the script's result and its errors are dropped.
    webkit_web_view_evaluate_javascript(
        m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr, nullptr, nullptr);
}

void GtkShellWebView::load_url(std::string const& url)
{
    webkit_web_view_load_uri(m_view, url.c_str());
}

void GtkShellWebView::set_preferences(platform::WebPreferences const& preferences)
{
    WebKitSettings* settings = webkit_web_view_get_settings(m_view);
    webkit_settings_set_enable_html5_local_storage(settings, preferences.local_storage_enabled);
    webkit_settings_set_enable_html5_database(settings, preferences.databases_enabled);
    webkit_settings_set_enable_developer_extras(settings, preferences.developer_extras_enabled);
    webkit_settings_set_enable_webgl(settings, preferences.webgl_enabled);
    // Pages of the bundle load their own files and nothing else of the disk.
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
}

void GtkShellWebView::set_application_name_for_user_agent(std::string const& name)
{
    webkit_settings_set_user_agent_with_application_details(webkit_web_view_get_settings(m_view), name.c_str(), nullptr);
}

void GtkShellWebView::set_custom_user_agent(std::string const& agent)
{
    webkit_settings_set_user_agent(webkit_web_view_get_settings(m_view), agent.c_str());
}

void GtkShellWebView::set_draws_background(bool draws)
{
    // White at full opacity, or fully transparent. When the view turns transparent, what lies
    // behind the page shows, so the window is asked to update its backdrop.
    GdkRGBA color { 1, 1, 1, draws ? 1.0 : 0.0 };
    webkit_web_view_set_background_color(m_view, &color);
    if (!draws && m_window)
        m_window->update_page_backdrop();
}

void GtkShellWebView::set_cookie_accept_policy(platform::CookieAcceptPolicy policy)
{
    WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(m_view);
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(data);
    // Any policy other than Always and Never becomes the one that refuses third-party cookies.
    WebKitCookieAcceptPolicy accept = policy == platform::CookieAcceptPolicy::Always ? WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS
        : policy == platform::CookieAcceptPolicy::Never                              ? WEBKIT_COOKIE_POLICY_ACCEPT_NEVER
                                                                                     : WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY;
    webkit_cookie_manager_set_accept_policy(cookies, accept);
}

void GtkShellWebView::show_inspector()
{
    // Does nothing unless set_preferences has turned the developer extras on.
    if (webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(m_view)))
        webkit_web_inspector_show(webkit_web_view_get_inspector(m_view));
}

// Turns a frame measured from the bottom left of the content into the four margins of a widget
// that fills it. In content of 800 by 600, a frame at x 200, y 0 of 600 by 560 gives start 200,
// bottom 0, top 600 - 560 = 40 and end 800 - 800 = 0. Without a window the content size is
// unknown, and the end margin is 0.
void GtkShellWebView::set_frame(platform::Rect frame)
{
    m_frame = frame;
    // The view fills the window's content; a smaller frame leaves margins.
    double content_height = m_window ? m_window->content_height() : frame.height;
    auto* widget = GTK_WIDGET(m_view);
    long start = std::lround(frame.x);
    gtk_widget_set_margin_start(widget, static_cast<int>(start));
    gtk_widget_set_margin_bottom(widget, static_cast<int>(frame.y));
    double top = content_height - (frame.y + frame.height);
    gtk_widget_set_margin_top(widget, top > 0 ? static_cast<int>(top) : 0);
    // Start and width are rounded separately, so their sum can pass the content's width: x 200.5
    // and width 599.5 become 201 and 600, which leaves -1 of 800. GTK margins cannot be negative,
    // hence the clamp to 0.
    double end = m_window ? m_window->content_width() - static_cast<double>(start + std::lround(frame.width)) : 0;
    gtk_widget_set_margin_end(widget, end > 0 ? static_cast<int>(end) : 0);
}

void GtkShellWebView::set_alpha(double alpha)
{
    gtk_widget_set_opacity(GTK_WIDGET(m_view), alpha);
}

// Maps WebKit's stock actions to the tag numbers the client works with. Video and audio share tag
// 23, so the client cannot tell them apart. An action outside the table is moved up by 1000, away
// from the table's numbers: WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION, which is 0, becomes 1000.
int GtkShellWebView::tag_for_action(WebKitContextMenuAction action)
{
    static std::map<WebKitContextMenuAction, int> const tags = {
        { WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, 1 },
        { WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, 2 },
        { WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, 3 },
        { WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, 4 },
        { WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, 5 },
        { WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, 6 },
        { WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, 7 },
        { WEBKIT_CONTEXT_MENU_ACTION_COPY, 8 },
        { WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, 9 },
        { WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, 10 },
        { WEBKIT_CONTEXT_MENU_ACTION_STOP, 11 },
        { WEBKIT_CONTEXT_MENU_ACTION_RELOAD, 12 },
        { WEBKIT_CONTEXT_MENU_ACTION_CUT, 13 },
        { WEBKIT_CONTEXT_MENU_ACTION_PASTE, 14 },
        { WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, 23 },
        { WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, 23 },
    };
    auto it = tags.find(action);
    // Everything else keeps a tag of its own that the shell never removes.
    return it == tags.end() ? 1000 + static_cast<int>(action) : it->second;
}

void GtkShellWebView::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    auto* self = static_cast<GtkShellWebView*>(data);
    // WebKit also reports a finished load after a failed one, so the failure is remembered until
    // the next load starts.
    if (event == WEBKIT_LOAD_STARTED)
        self->m_load_failed = false;
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    // Only the page itself, loaded in full, ends a run of crashes.
    if (!self->m_load_failed && !self->m_reloads_stopped)
        self->m_crash_reloads.page_loaded();
    // The client hears of the end of a failed load too. The URI can be null, which would be
    // invalid for a std::string, so it becomes an empty one.
    if (auto client = self->client())
        client->did_finish_load(*self, { webkit_web_view_get_uri(view) ? webkit_web_view_get_uri(view) : "", true });
}

gboolean GtkShellWebView::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
{
    auto* self = static_cast<GtkShellWebView*>(data);
    auto client = self->client();
    // FALSE leaves the dialog to the engine, which shows its own. The same goes for the kinds not
    // handled below, such as prompts.
    if (!client)
        return FALSE;
    std::string message = webkit_script_dialog_get_message(dialog);
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
        client->run_alert(*self, message);
        return TRUE;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        // The answer has to be set before returning, because the page's script goes on with it
        // once the dialog is done.
        webkit_script_dialog_confirm_set_confirmed(dialog, client->run_confirm(*self, message));
        return TRUE;
    default:
        return FALSE;
    }
}

gboolean GtkShellWebView::on_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data)
{
    auto* self = static_cast<GtkShellWebView*>(data);
    auto client = self->client();
    if (!client)
        return FALSE;
    // The client may answer after this handler has returned, so the request is kept alive until
    // then. The callback gives that reference back and therefore has to run exactly once: without
    // a call the request leaks, and a second call would use a released reference.
    g_object_ref(request);
    client->run_open_panel(
        *self, webkit_file_chooser_request_get_select_multiple(request), [request](std::optional<std::vector<std::string>> paths) {
            if (paths && !paths->empty()) {
                std::vector<gchar const*> files;
                for (auto const& path : *paths)
                    files.push_back(path.c_str());
                // WebKit expects a null-terminated array. Its pointers borrow the strings in
                // paths, which last until the callback ends.
                files.push_back(nullptr);
                webkit_file_chooser_request_select_files(request, files.data());
            } else {
                // No answer and an empty list both count as cancelling, so the page's request is
                // closed in either case.
                webkit_file_chooser_request_cancel(request);
            }
            g_object_unref(request);
        });
    return TRUE;
}

gboolean GtkShellWebView::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer data)
{
    auto* self = static_cast<GtkShellWebView*>(data);
    auto client = self->client();
    if (!client)
        return FALSE;
    std::vector<platform::ContextMenuItem> defaults;
    std::vector<WebKitContextMenuItem*> items;
    // Items are collected before the client is asked, so that the removals below do not disturb a
    // walk over the engine's own list. Both vectors keep the same order, and index i means the
    // same item in each. Separators get tag -1, and titles are left empty.
    for (GList* node = webkit_context_menu_get_items(menu); node; node = node->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
        items.push_back(item);
        int tag = webkit_context_menu_item_is_separator(item) ? -1 : tag_for_action(webkit_context_menu_item_get_stock_action(item));
        defaults.push_back({ tag, "" });
    }
    auto kept = client->context_menu_items(*self, defaults);
    // Remove, in the engine's menu, every default the answer left out.
    std::size_t next = 0;
    // Walks both lists in step, so the kept items must come in the order of the defaults. With
    // defaults 9, 10, -1, 12 and an answer of 9, 12, the 9 matches, 10 and -1 are removed, and 12
    // matches. A kept tag that is not found further on holds next in place, and all remaining
    // defaults are removed.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (next < kept.size() && kept[next].tag == defaults[i].tag) {
            ++next;
            continue;
        }
        webkit_context_menu_remove(menu, items[i]);
    }
    // FALSE lets the engine show its menu, now without the removed items.
    return FALSE;
}

gboolean GtkShellWebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    auto* self = static_cast<GtkShellWebView*>(data);
    // Only requests for a new window are put to the client; ordinary navigation and responses keep
    // the engine's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    auto client = self->client();
    if (!client)
        return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    auto* request = webkit_navigation_action_get_request(action);
    std::string url = webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
    // Using the decision lets the engine go on to ask for a view, which arrives in on_create.
    // Ignoring it ends the request here.
    if (client->decide_policy_for_new_window_action(*self, url) == platform::PolicyDecision::Ignore)
        webkit_policy_decision_ignore(decision);
    else
        webkit_policy_decision_use(decision);
    return TRUE;
}

// Passes the requested address to the client and returns null, so the engine gets no new view and
// drops the request on its side.
GtkWidget* GtkShellWebView::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data)
{
    auto* self = static_cast<GtkShellWebView*>(data);
    if (auto client = self->client()) {
        auto* request = webkit_navigation_action_get_request(action);
        client->create_web_view(*self, webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "");
    }
    // The shell opens no window of its own for a page's request.
    return nullptr;
}

void GtkShellWebView::on_load_failed_signal(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data)
{
    static_cast<GtkShellWebView*>(data)->m_load_failed = true;
}

namespace {

// Everything is inline, so the page loads without any file of the bundle.
constexpr char const* stopped_page = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>The page stopped</title></head>
<body style="font: 15px sans-serif; margin: 3em; color: #333">
<h1 style="font-size: 20px">This page keeps crashing</h1>
<p>Its web process ended several times in a row before the page could load, so it is not reloaded again.</p>
<p>Quit the app and start it again to retry.</p>
</body></html>)HTML";

}

void GtkShellWebView::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data)
{
    auto* self = static_cast<GtkShellWebView*>(data);
    char const* why = reason == WEBKIT_WEB_PROCESS_CRASHED   ? "crashed"
        : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory"
                                                             : "ended by the shell";
    // An end requested through the API is not a crash and must not count as one. Once reloading
    // has stopped, a crash of the notice page itself must not start it again.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->m_reloads_stopped)
        return;
    auto step = self->m_crash_reloads.crashed(platform::CrashReloads::Clock::now());
    // A new crash replaces a reload that is still waiting; otherwise two timers could run while
    // only the later id is remembered.
    if (self->m_reload_source) {
        g_source_remove(self->m_reload_source);
        self->m_reload_source = 0;
    }
    if (!step.reload) {
        log_format("The web process ended (%@) %@ times in a row before the page loaded; it is not reloaded again", why,
            std::to_string(step.in_a_row));
        // Set before the notice is loaded, so that its successful load does not count in
        // on_load_changed as the page having recovered.
        self->m_reloads_stopped = true;
        webkit_web_view_load_html(view, stopped_page, nullptr);
        return;
    }
    if (step.after.count() == 0) {
        log_format("The web process ended (%@); reloading the page", why);
        webkit_web_view_reload(view);
        return;
    }
    log_format("The web process ended (%@) %@ times in a row; reloading the page in %@ ms", why, std::to_string(step.in_a_row),
        std::to_string(step.after.count()));
    // The id is kept so that another crash or the destructor can cancel the reload. An
    // m_reload_source of 0 means none is waiting.
    self->m_reload_source = g_timeout_add(static_cast<guint>(step.after.count()), on_reload_due, self);
}

gboolean GtkShellWebView::on_reload_due(gpointer data)
{
    auto* self = static_cast<GtkShellWebView*>(data);
    // Returning G_SOURCE_REMOVE destroys this source, so its id is forgotten first; a later
    // g_source_remove on it would name a source that no longer exists.
    self->m_reload_source = 0;
    webkit_web_view_reload(self->m_view);
    return G_SOURCE_REMOVE;
}

}
