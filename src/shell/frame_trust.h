#pragma once

// Which frames receive the `Pontis` namespace: documents from the bundle's
// resource folder, and documents of an origin the configuration lists in
// `trustedOrigins`. Everything else (remote frames, navigations away from
// the bundle) gets no native services.

#include "foundation/value.h"

#include <string>

namespace pontis::shell {

bool is_trusted_frame_url(std::string const& url, std::string const& resource_path, Value const& settings);

}
