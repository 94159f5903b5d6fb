#include "platform/gtk/x_idle_clock.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace pontis::gtk {

XIdleClock::~XIdleClock()
{
    if (m_display)
        XCloseDisplay(m_display);
}

double XIdleClock::seconds_since_last_input() const
{
    std::lock_guard lock(m_lock);
    if (!m_tried) {
        m_tried = true;
        // The server $DISPLAY names, as the toolkit's; the toolkit's own
        // connection is not to be touched off the main thread.
        m_display = XOpenDisplay(nullptr);
        int event_base = 0, error_base = 0;
        m_has_extension = m_display && XScreenSaverQueryExtension(m_display, &event_base, &error_base);
    }
    if (!m_has_extension)
        return 0;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return 0;
    double seconds = XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), info) ? info->idle / 1000.0 : 0;
    XFree(info);
    return seconds;
}

}
