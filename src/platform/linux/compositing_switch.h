#pragma once

#include <optional>
#include <string>
#include <string_view>

// The engine composites its pages through OpenGL. Without a GPU that is the
// software rasteriser: every change of the page, however small, renders whole
// frames on all processor cores (a one-second clock text kept a core busy),
// and the GL state costs each process tens of megabytes. Pages painted
// without compositing redraw only what changed, WebGL included. The shell
// composites where the machine has a GPU and paints without otherwise;
// PONTIS_COMPOSITING=on or off overrides the choice.

namespace pontis::linux_platform {

class CompositingSwitch {
public:
    struct Machine {
        std::optional<std::string> setting {}; // PONTIS_COMPOSITING
        bool engine_told { false };            // WEBKIT_DISABLE_COMPOSITING_MODE already set
        bool render_node { false };            // a GPU's render node under /dev/dri
    };

    struct Choice {
        bool composite { true };
        bool setting_understood { true };
    };

    static Choice choose(Machine const&);

    // Whether DIRECTORY holds a DRM render node (renderD*).
    static bool has_render_node(std::string const& directory = "/dev/dri");

    // Reads the machine, decides and, when pages are painted without
    // compositing, tells the engine through its own environment variable,
    // and GTK and the engine's host side that they need no OpenGL (programs
    // the shell starts for the user get these put back). Runs before the
    // toolkit starts and before any other thread; logs an unknown setting.
    // Answers whether pages composite.
    static bool apply();
};

}
