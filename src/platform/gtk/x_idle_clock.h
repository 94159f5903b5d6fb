#pragma once

#include "platform/application.h"

#include <mutex>

typedef struct _XDisplay Display;

namespace pontis::gtk {

// Seconds since the last input, from the X server's screen saver extension,
// over a connection of its own to the server $DISPLAY names (opened at the
// first question): the toolkit's connection is the main thread's, and any
// thread may ask.
class XIdleClock final : public platform::IdleClock {
public:
    XIdleClock() = default;
    ~XIdleClock() override;
    XIdleClock(XIdleClock const&) = delete;
    XIdleClock& operator=(XIdleClock const&) = delete;
    double seconds_since_last_input() const override;

private:
    mutable std::mutex m_lock;
    mutable Display* m_display { nullptr };
    mutable bool m_tried { false };
    mutable bool m_has_extension { false };
};

}
