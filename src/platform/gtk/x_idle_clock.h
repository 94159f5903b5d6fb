#pragma once

#include "platform/application.h"

namespace pontis::gtk {

// Seconds since the last input, from the X server's screen saver extension.
class XIdleClock final : public platform::IdleClock {
public:
    double seconds_since_last_input() const override;
};

}
