#pragma once

// The developer's loop on a running window: `--watch` reloads the page when
// the bundle's resources change, and under `--inspector` Ctrl+R reloads and
// Ctrl+Shift+I opens the inspector. The window and its state stay; only the
// page loads again.

#include "host/bundle_watcher.h"

#include <memory>
#include <string>

namespace pontis::shell {
class WindowController;
}

namespace pontis::host {

class DevLoop {
public:
    DevLoop(std::shared_ptr<shell::WindowController> controller, std::string const& resources, bool watch, bool keys);
    ~DevLoop();

private:
    void reload(std::string const& why);
    void show_inspector();

    std::weak_ptr<shell::WindowController> m_controller;
    std::unique_ptr<BundleWatcher> m_watcher;
    void* m_key_widget { nullptr };
    unsigned long m_key_handler { 0 };
};

}
