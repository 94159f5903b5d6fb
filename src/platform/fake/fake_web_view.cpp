/*
 * Runs scripts in headless pages and passes what the page's user or engine does to the client.
 * Loading and reloading replace the main page, drop the embedded frames, and then announce the new
 * context and the finished load. The client is held weakly and locked for each call, so every
 * forwarding method has an outcome for when there is none.
 */
#include "platform/fake/fake_web_view.h"

#include "platform/fake/journal.h"

namespace pontis::fake {

// The first page is not announced, since no client can be set before the constructor ends.
FakeWebView::FakeWebView(std::string url)
    : m_url(std::move(url))
    , m_main_frame(std::make_unique<FakePage>(m_url))
{ }

void FakeWebView::evaluate_script(std::string const& script)
{
    m_evaluated.push_back(script);
    m_main_frame->eval(script);
}

void FakeWebView::announce(FakePage& page, bool is_main_frame)
{
    // The engine makes the context first, then finishes the load.
    platform::FrameInfo frame { page.url(), is_main_frame };
    // The client is locked again for each step, so one that goes away or is replaced during the
    // first call is not used for the second.
    if (auto c = client())
        c->did_create_javascript_context(*this, page.context(), frame);
    if (auto c = client())
        c->did_finish_load(*this, frame);
}

void FakeWebView::load_url(std::string const& url)
{
    Journal::note("web view: load " + url);
    m_url = url;
    m_loaded.push_back(url);
    // References to earlier pages, from main_frame() or add_frame(), dangle once the frames are
    // cleared and the main page replaced.
    m_frames.clear();
    m_main_frame = std::make_unique<FakePage>(m_url);
    announce(*m_main_frame, true);
}

// Unlike load_url, this adds nothing to loaded_urls() or the journal.
FakePage& FakeWebView::reload()
{
    m_frames.clear();
    m_main_frame = std::make_unique<FakePage>(m_url);
    announce(*m_main_frame, true);
    return *m_main_frame;
}

FakePage& FakeWebView::add_frame(std::string const& url)
{
    m_frames.push_back(std::make_unique<FakePage>(url));
    announce(*m_frames.back(), false);
    return *m_frames.back();
}

void FakeWebView::alert(std::string const& message)
{
    if (auto c = client())
        c->run_alert(*this, message);
}

// Without a client the answer is false, as if the user had cancelled.
bool FakeWebView::confirm(std::string const& message)
{
    auto c = client();
    return c && c->run_confirm(*this, message);
}

void FakeWebView::choose_files(bool allow_multiple, std::function<void(std::optional<std::vector<std::string>>)> listener)
{
    // Without a client the listener is dropped and never called.
    if (auto c = client())
        c->run_open_panel(*this, allow_multiple, std::move(listener));
}

void FakeWebView::drop(int action, platform::DragInfo const& info)
{
    if (auto c = client())
        c->will_perform_drag_destination_action(*this, action, info);
}

void FakeWebView::console_message(Value const& message)
{
    if (auto c = client())
        c->add_message_to_console(*this, message);
}

void FakeWebView::exceed_database_quota(platform::DatabaseQuotaRequest const& request)
{
    if (auto c = client())
        c->exceeded_database_quota(*this, request);
}

// The client may replace the default items; without one they come back unchanged.
std::vector<platform::ContextMenuItem> FakeWebView::context_menu(std::vector<platform::ContextMenuItem> const& defaults)
{
    auto c = client();
    return c ? c->context_menu_items(*this, defaults) : defaults;
}

std::shared_ptr<platform::WebView> FakeWebView::request_new_web_view(std::string const& url)
{
    auto c = client();
    return c ? c->create_web_view(*this, url) : nullptr;
}

void FakeWebView::request_show()
{
    if (auto c = client())
        c->web_view_show(*this);
}

platform::PolicyDecision FakeWebView::click_new_window_link(std::string const& url)
{
    auto c = client();
    // Without a client nothing blocks the link, so the decision is Use.
    return c ? c->decide_policy_for_new_window_action(*this, url) : platform::PolicyDecision::Use;
}

}
