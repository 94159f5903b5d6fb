#include "platform/gtk/gtk_warm_web_process.h"

namespace pontis::gtk {

GtkWarmWebProcess::GtkWarmWebProcess(WebKitWebContext* context)
    : m_view(WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new_with_context(context))))
{
    // The engine starts a view's web process with its first load.
    webkit_web_view_load_uri(m_view, "about:blank");
}

GtkWarmWebProcess::~GtkWarmWebProcess()
{
    g_object_unref(m_view);
}

}
