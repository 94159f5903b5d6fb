#pragma once

// The application object on the desktop: hiding, attention, links.

#include "platform/application.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <map>

namespace pontis::gtk {

class GtkShellApplication final : public platform::Application {
public:
    explicit GtkShellApplication(GApplication* application)
        : m_application(application)
    { }
    ~GtkShellApplication() override;
    void terminate() override;
    void activate_ignoring_other_apps() override;
    void hide() override;
    void unhide() override;
    void beep() override;
    void request_user_attention(platform::AttentionRequest) override;
    void set_url_handler(std::function<void(std::string const&)> handler) override { m_url_handler = std::move(handler); }
    // A link reached the application (from this process's command line or another's).
    void open_link(std::string const& link);

private:
    void forget_hidden();

    GApplication* m_application;
    // The windows hide() took away, each cleared when its window is destroyed.
    std::vector<GtkWindow*> m_hidden;
    std::function<void(std::string const&)> m_url_handler;
    std::vector<std::string> m_pending_links;
};

}
