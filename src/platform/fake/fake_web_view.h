#pragma once

#include "platform/fake/fake_page.h"
#include "platform/web_view.h"

#include <memory>
#include <string>
#include <vector>

namespace pontis::fake {

// A web view whose main frame is a headless page. Loading makes a new page
// (a new script context), as a reload does; frames can be added. Tests play
// the page's user through it: alerts, file inputs, drops, console messages,
// context menus, new-window links.
class FakeWebView : public platform::WebView, public std::enable_shared_from_this<FakeWebView> {
public:
    explicit FakeWebView(std::string url = "file:///bundle/resources/public/index.html");

    // ^platform::WebView
    void evaluate_script(std::string const& script) override;
    void load_url(std::string const& url) override;
    void set_client(std::weak_ptr<platform::WebViewClient> client) override { m_client = std::move(client); }
    void set_preferences(platform::WebPreferences const& preferences) override { this->preferences = preferences; }
    void set_application_name_for_user_agent(std::string const& name) override { application_name = name; }
    void set_custom_user_agent(std::string const& text) override { custom_user_agent = text; }
    void set_draws_background(bool draws) override { draws_background = draws; }
    void set_should_close_with_window(bool closes) override { should_close_with_window = closes; }
    void set_group_name(std::string const& name) override { group_name = name; }
    void set_cookie_accept_policy(platform::CookieAcceptPolicy policy) override { cookie_policy = policy; }
    void show_inspector() override { ++inspector_shown; }
    platform::Rect frame() const override { return m_frame; }
    void set_frame(platform::Rect frame) override { m_frame = frame; }
    void set_alpha(double alpha) override { this->alpha = alpha; }

    FakePage& main_frame() { return *m_main_frame; }
    std::string const& url() const { return m_url; }
    // Replaces the main frame with a new page of the same URL.
    FakePage& reload();
    // An embedded frame: a page with a script context of its own.
    FakePage& add_frame(std::string const& url);
    std::vector<std::unique_ptr<FakePage>> const& frames() const { return m_frames; }
    // Every script the core asked this view to evaluate, in order.
    std::vector<std::string> const& evaluated_scripts() const { return m_evaluated; }
    std::vector<std::string> const& loaded_urls() const { return m_loaded; }

    // The page's user and the engine, through the client.
    void alert(std::string const& message);
    bool confirm(std::string const& message);
    void choose_files(bool allow_multiple, std::function<void(std::optional<std::vector<std::string>>)> listener);
    void drop(int action, platform::DragInfo const&);
    void console_message(Value const& message);
    void exceed_database_quota(platform::DatabaseQuotaRequest const&);
    std::vector<platform::ContextMenuItem> context_menu(std::vector<platform::ContextMenuItem> const& defaults);
    std::shared_ptr<platform::WebView> request_new_web_view(std::string const& url);
    void request_show();
    platform::PolicyDecision click_new_window_link(std::string const& url);

    platform::WebPreferences preferences;
    std::string application_name;
    std::string custom_user_agent;
    bool draws_background { true };
    bool should_close_with_window { true };
    std::string group_name;
    int inspector_shown { 0 };
    std::optional<platform::CookieAcceptPolicy> cookie_policy;
    double alpha { 1.0 };

private:
    void announce(FakePage&, bool is_main_frame);
    std::shared_ptr<platform::WebViewClient> client() const { return m_client.lock(); }

    std::string m_url;
    std::unique_ptr<FakePage> m_main_frame;
    std::vector<std::unique_ptr<FakePage>> m_frames;
    std::vector<std::string> m_evaluated;
    std::vector<std::string> m_loaded;
    std::weak_ptr<platform::WebViewClient> m_client;
    platform::Rect m_frame;
};

}
