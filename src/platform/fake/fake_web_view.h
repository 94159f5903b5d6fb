#pragma once

#include "platform/fake/fake_page.h"
#include "platform/web_view.h"

#include <memory>
#include <string>
#include <vector>

namespace pontis::fake {

// A web view whose main frame is a headless page. Loading again makes a new
// page (a new script context), as a reload does.
class FakeWebView : public platform::WebView {
public:
    explicit FakeWebView(std::string url = "file:///bundle/resources/public/index.html");

    void evaluate_script(std::string const& script) override;

    FakePage& main_frame() { return *m_main_frame; }
    // Replaces the main frame with a new page.
    FakePage& reload();
    // Every script the core asked this view to evaluate, in order.
    std::vector<std::string> const& evaluated_scripts() const { return m_evaluated; }

private:
    std::string m_url;
    std::unique_ptr<FakePage> m_main_frame;
    std::vector<std::string> m_evaluated;
};

}
