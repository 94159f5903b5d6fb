#pragma once

// The web view as the core sees it: a main frame in which script text can be
// evaluated, its loading, settings and place in the window, and the client
// that answers the engine's questions.

#include "foundation/value.h"
#include "platform/geometry.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pontis::platform {

struct WebPreferences {
    std::string local_storage_path;
    bool local_storage_enabled { false };
    bool databases_enabled { false };
    // The web inspector.
    bool developer_extras_enabled { false };
    bool offline_application_cache_enabled { false };
    bool webgl_enabled { false };
    bool operator==(WebPreferences const&) const = default;
};

// The frame a script context or a load belongs to.
struct FrameInfo {
    std::string url;
    bool is_main_frame { true };
};

// An entry of the engine's own context menu, identified by its tag.
struct ContextMenuItem {
    int tag { 0 };
    std::string title;
    bool operator==(ContextMenuItem const&) const = default;
};

// What a drag over the view offers.
struct DragInfo {
    bool offers_urls { false };
    std::optional<std::vector<std::string>> file_names;
};

// The engine's drag destination actions.
enum DragDestinationAction : int {
    DragDestinationActionNone = 0,
    DragDestinationActionDHTML = 1,
    DragDestinationActionEdit = 2,
    DragDestinationActionLoad = 4
};

// A database of `origin` is full.
struct DatabaseQuotaRequest {
    std::string origin;
    bool can_set_quota { false };
    std::function<void(std::uint64_t bytes)> set_quota;
};

enum class PolicyDecision { Use, Ignore };

enum class CookieAcceptPolicy : int { Always = 0, Never = 1, OnlyFromMainDocumentDomain = 2 };

class WebView;

// The delegate side: the engine asks, the core answers.
class WebViewClient {
public:
    virtual ~WebViewClient() = default;
    virtual void did_create_javascript_context(WebView&, JSGlobalContextRef, FrameInfo const&) = 0;
    virtual void did_finish_load(WebView&, FrameInfo const&) = 0;
    virtual void run_alert(WebView&, std::string const& message) = 0;
    virtual bool run_confirm(WebView&, std::string const& message) = 0;
    // The listener receives the chosen paths, or nothing when cancelled.
    virtual void run_open_panel(WebView&, bool allow_multiple, std::function<void(std::optional<std::vector<std::string>>)> listener) = 0;
    virtual void will_perform_drag_destination_action(WebView&, int action, DragInfo const&) = 0;
    // The message is the engine's dictionary (sourceURL, lineNumber, message).
    virtual void add_message_to_console(WebView&, Value const& message) = 0;
    virtual void exceeded_database_quota(WebView&, DatabaseQuotaRequest const&) = 0;
    virtual std::vector<ContextMenuItem> context_menu_items(WebView&, std::vector<ContextMenuItem> const& defaults) = 0;
    // The page asks for a new web view; null means none.
    virtual std::shared_ptr<WebView> create_web_view(WebView&, std::string const& request_url) = 0;
    virtual void web_view_show(WebView&) = 0;
    virtual PolicyDecision decide_policy_for_new_window_action(WebView&, std::string const& url) = 0;
};

class WebView {
public:
    virtual ~WebView() = default;
    // The engine's identifier of the view's page (what the page's process
    // knows it by); 0 where there is none.
    virtual std::uint64_t page_id() const { return 0; }
    // The result is ignored; errors raised by the script stay inside the
    // evaluation.
    virtual void evaluate_script(std::string const& script) = 0;

    virtual void load_url(std::string const& url) = 0;
    virtual void set_client(std::weak_ptr<WebViewClient>) = 0;
    virtual void set_preferences(WebPreferences const&) = 0;
    virtual void set_application_name_for_user_agent(std::string const&) = 0;
    // The whole user-agent text of later requests.
    virtual void set_custom_user_agent(std::string const&) = 0;
    virtual void set_draws_background(bool) = 0;
    virtual void set_should_close_with_window(bool) = 0;
    virtual void set_group_name(std::string const&) = 0;
    // The policy of the cookie store the view's requests use.
    virtual void set_cookie_accept_policy(CookieAcceptPolicy) = 0;
    virtual void show_inspector() = 0;

    // The view's place in the window's content.
    virtual Rect frame() const = 0;
    virtual void set_frame(Rect) = 0;
    virtual void set_alpha(double) = 0;
};

}
