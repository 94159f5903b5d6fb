#pragma once

// Accessibility costs every start: the toolkit's bridge and the engine's web
// processes each find and join the desktop's accessibility bus (often
// starting its launcher and registry on the way). The shell keeps it for a
// desktop that asks for assistive technologies and skips it otherwise.

namespace pontis::linux_platform {

class AccessibilitySwitch {
public:
    // What the environment and the session bus say, read without starting
    // anything on the bus.
    struct Desktop {
        bool bridge_refused { false };        // NO_AT_BRIDGE=1
        bool bus_address_given { false };     // AT_SPI_BUS_ADDRESS or the engine's own variable
        bool launcher_running { false };      // org.a11y.Bus has an owner
        bool enabled { false };               // org.a11y.Status IsEnabled
        bool screen_reader_enabled { false }; // org.a11y.Status ScreenReaderEnabled
    };

    // On when an address was set up by hand, or when the desktop's
    // accessibility launcher runs and says accessibility or a screen reader
    // is enabled; off when the toolkit's bridge is refused or nothing asks.
    static bool wanted(Desktop const&);

    // Reads the environment and, where there is one, the session bus (one
    // name query, and the status properties only when the launcher runs).
    static Desktop read_desktop(bool session_bus);

    // Decides, and when accessibility is off tells the engine its web
    // processes have no accessibility bus and the toolkit to load no bridge
    // (programs the shell starts inherit both). Runs before the toolkit
    // starts and before any other thread. Answers the choice.
    static bool apply(bool session_bus);
};

}
