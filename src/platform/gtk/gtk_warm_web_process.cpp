#include "platform/gtk/gtk_warm_web_process.h"

#include "platform/gtk/library_allocations.h"

namespace pontis::gtk {

namespace {

// The engine's construction of the view, as for every other view.
WebKitWebView* new_blank_view(WebKitWebContext* context)
{
    LibraryAllocations engine;
    return WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new_with_context(context)));
}

}

GtkWarmWebProcess::GtkWarmWebProcess(WebKitWebContext* context)
    : m_view(new_blank_view(context))
{
    // The engine starts a view's web process with its first load.
    webkit_web_view_load_uri(m_view, "about:blank");
}

GtkWarmWebProcess::~GtkWarmWebProcess()
{
    g_object_unref(m_view);
}

}
