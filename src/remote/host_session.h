#pragma once

// What a web process asks of the host beyond the platform interfaces: the
// host keeps one session per connection.

#include <cstdint>
#include <memory>

namespace pontis::platform {
class WebView;
}

namespace pontis::remote {

class HostSession {
public:
    virtual ~HostSession() = default;
    // The page let go of the status item the host knows by `id`: the host
    // removes it from the panel.
    virtual void release_status_item(std::int64_t id) = 0;
    // Whether the host's main window has a sidebar.
    virtual bool has_sidebar() const = 0;
    // The host's resize handler shows the sidebar by this flag.
    virtual void set_translucent_sidebar(bool) = 0;
    // The host's view of the page the engine knows by `page`: the main
    // window's or one made for this connection, or null.
    virtual std::shared_ptr<platform::WebView> web_view_of_page(std::uint64_t page) = 0;
};

}
