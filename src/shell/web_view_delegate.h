#pragma once

// The single delegate of a shell web view. It answers the engine's UI
// questions (panels, console, storage quota, context menu, drops, new
// windows), announces finished loads to the page, and hands every new script
// context to its namespace installer.

#include "platform/web_view.h"

#include <memory>

namespace pontis::platform {
class Menu;
}

namespace pontis::shell {

class NamespaceInstaller;
class WindowController;

class WebViewDelegate final : public platform::WebViewClient, public std::enable_shared_from_this<WebViewDelegate> {
public:
    // With the application's main menu.
    explicit WebViewDelegate(std::shared_ptr<platform::Menu> main_menu);
    ~WebViewDelegate() override;

    bool accepts_first_responder() const { return true; }
    bool become_first_responder() const { return true; }
    bool resign_first_responder() const { return true; }

    // The controller this delegate serves. The first one owns the delegate;
    // a controller the delegate made itself (a new web view request) is held.
    std::shared_ptr<WindowController> window_controller() const;
    void set_window_controller(std::shared_ptr<WindowController> const&);
    // The web view this delegate answers for.
    void set_web_view(std::shared_ptr<platform::WebView> const& web_view) { m_web_view = web_view; }
    std::shared_ptr<platform::Menu> main_menu() const { return m_main_menu; }
    NamespaceInstaller& namespace_installer() { return *m_installer; }

    // ^platform::WebViewClient
    void did_create_javascript_context(platform::WebView&, JSGlobalContextRef, platform::FrameInfo const&) override;
    void did_finish_load(platform::WebView&, platform::FrameInfo const&) override;
    void run_alert(platform::WebView&, std::string const& message) override;
    bool run_confirm(platform::WebView&, std::string const& message) override;
    void run_open_panel(
        platform::WebView&, bool allow_multiple, std::function<void(std::optional<std::vector<std::string>>)> listener) override;
    void will_perform_drag_destination_action(platform::WebView&, int action, platform::DragInfo const&) override;
    void add_message_to_console(platform::WebView&, Value const& message) override;
    void exceeded_database_quota(platform::WebView&, platform::DatabaseQuotaRequest const&) override;
    std::vector<platform::ContextMenuItem> context_menu_items(
        platform::WebView&, std::vector<platform::ContextMenuItem> const& defaults) override;
    std::shared_ptr<platform::WebView> create_web_view(platform::WebView&, std::string const& request_url) override;
    void web_view_show(platform::WebView&) override;
    platform::PolicyDecision decide_policy_for_new_window_action(platform::WebView&, std::string const& url) override;

    // The tags of the engine's context-menu items the shell removes.
    static bool is_removed_context_menu_tag(int tag);
    // The end of a frame's load as the page hears it: "Pontis.load.complete"
    // on the calling view's document, then the style text in the main view.
    static void announce_frame_load(std::shared_ptr<platform::WebView> const& calling, std::shared_ptr<platform::WebView> const& main_view);
    // The database quota the shell grants, 5 MiB.
    static constexpr std::uint64_t DatabaseQuota = 5242880;

private:
    std::shared_ptr<platform::WebView> calling_view(platform::WebView&) const;

    std::shared_ptr<platform::Menu> m_main_menu;
    std::weak_ptr<WindowController> m_window_controller;
    std::shared_ptr<WindowController> m_owned_controller;
    std::weak_ptr<platform::WebView> m_web_view;
    std::unique_ptr<NamespaceInstaller> m_installer;
};

}
