#pragma once

#include "platform/web_view.h"

#include <webkit2/webkit2.h>

namespace pontis::gtk {

// The host's side of a web view: script runs in its main frame, in the web
// process, after the host returns to its loop (never waited for).
class GtkWebView final : public platform::WebView {
public:
    explicit GtkWebView(WebKitWebView* view);
    ~GtkWebView() override;
    void evaluate_script(std::string const& script) override;
    WebKitWebView* widget() const { return m_view; }

private:
    WebKitWebView* m_view;
};

}
