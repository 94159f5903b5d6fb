#pragma once

// The shell's main window as the serving layer sees it: the application
// delegate's window controller, read afresh at every question (the
// controller comes and goes with the window).

#include "host/serving/main_window_source.h"

namespace pontis::shell {
class AppDelegate;
}

namespace pontis::host {

class ShellMainWindow final : public MainWindowSource {
public:
    explicit ShellMainWindow(shell::AppDelegate& delegate)
        : m_delegate(delegate)
    { }

    std::shared_ptr<platform::Window> window() const override;
    std::shared_ptr<platform::WebView> web_view() const override;
    std::shared_ptr<platform::VisualEffectView> sidebar() const override;
    void set_translucent_sidebar(bool) override;
    std::shared_ptr<platform::WebViewClient> answers_for(std::shared_ptr<platform::WebView> const&) const override;

private:
    shell::AppDelegate& m_delegate;
};

}
