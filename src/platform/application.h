#pragma once

// The application object: quitting, activation, hiding, attention, and the
// links of the shell's URL schemes that other applications open.

#include <functional>
#include <string>

namespace pontis::platform {

enum class AttentionRequest : int { Critical = 0, Informational = 10 };

class Application {
public:
    virtual ~Application() = default;
    virtual void terminate() = 0;
    // Comes to the front even while another application is active.
    virtual void activate_ignoring_other_apps() = 0;
    virtual void hide() = 0;
    virtual void unhide() = 0;
    virtual void beep() = 0;
    virtual void request_user_attention(AttentionRequest) = 0;
    // The handler of get-URL events: the link's full text.
    virtual void set_url_handler(std::function<void(std::string const&)>) = 0;
};

// Seconds since the user's last input from any device; any thread may ask.
class IdleClock {
public:
    virtual ~IdleClock() = default;
    virtual double seconds_since_last_input() const = 0;
};

// The software-update check.
class SoftwareUpdater {
public:
    virtual ~SoftwareUpdater() = default;
    virtual void check_for_updates() = 0;
};

}
