#include "platform/gtk/x_idle_clock.h"

#include <X11/extensions/scrnsaver.h>
#include <gdk/gdkx.h>

namespace pontis::gtk {

double XIdleClock::seconds_since_last_input() const
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return 0;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    int event_base = 0, error_base = 0;
    if (!XScreenSaverQueryExtension(x, &event_base, &error_base))
        return 0;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(x, DefaultRootWindow(x), info);
    double seconds = info->idle / 1000.0;
    XFree(info);
    return seconds;
}

}
