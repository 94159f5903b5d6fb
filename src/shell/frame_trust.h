#pragma once

// Which frames receive the `Pontis` namespace: documents from the bundle's
// resource folder, and documents of an origin the configuration lists in
// `trustedOrigins`. Everything else (remote frames, navigations away from
// the bundle) gets no native services.

#include "foundation/value.h"

#include <JavaScriptCore/JavaScript.h>
#include <string>

namespace pontis::shell {

bool is_trusted_frame_url(std::string const& url, std::string const& resource_path, Value const& settings);

// Whether a load may happen at all in a web process of the app: file: URLs
// only inside the resource folder, with "..", its escaped forms and links
// resolved, so nothing outside can be framed by (and reach) a trusted
// document of the same file: origin. Other schemes are left to the engine.
bool is_loadable_url(std::string const& url, std::string const& resource_path);

// A document of an opaque origin (a frame sandboxed without
// allow-same-origin) gets no native services, whatever its URL.
bool has_opaque_origin(JSContextRef);

}
