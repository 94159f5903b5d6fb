#pragma once

#include <memory>

namespace pontis::platform {
class WebView;
}

namespace pontis::shell {

// The controller of one window that shows a page.
class WindowController : public std::enable_shared_from_this<WindowController> {
public:
    virtual ~WindowController() = default;
    std::shared_ptr<platform::WebView> webView() const { return m_web_view; }
    void setWebView(std::shared_ptr<platform::WebView> web_view) { m_web_view = std::move(web_view); }

private:
    std::shared_ptr<platform::WebView> m_web_view;
};

}
