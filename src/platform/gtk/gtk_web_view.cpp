#include "platform/gtk/gtk_web_view.h"

namespace pontis::gtk {

GtkWebView::GtkWebView(WebKitWebView* view) : m_view(WEBKIT_WEB_VIEW(g_object_ref(view))) { }

GtkWebView::~GtkWebView()
{
    g_object_unref(m_view);
}

void GtkWebView::evaluate_script(std::string const& script)
{
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr, nullptr, nullptr);
}

}
