#pragma once

// A web process started ahead of the first window: an empty page in a view
// of its own, loaded as soon as the engine's context exists, so the
// process starts while the application registers and the shell builds its
// services and window. The main page's view joins the process (a related
// view) and this view goes.

#include <webkit2/webkit2.h>

namespace pontis::gtk {

class GtkWarmWebProcess {
public:
    explicit GtkWarmWebProcess(WebKitWebContext*);
    ~GtkWarmWebProcess();
    GtkWarmWebProcess(GtkWarmWebProcess const&) = delete;
    GtkWarmWebProcess& operator=(GtkWarmWebProcess const&) = delete;

    // The view whose process a new view shares.
    WebKitWebView* view() const { return m_view; }

private:
    WebKitWebView* m_view;
};

}
