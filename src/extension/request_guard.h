#pragma once

// Refuses, in the web process, every load of a file outside the bundle's
// resource folder, for the page and each of its frames.

#include <webkit2/webkit-web-extension.h>

namespace pontis::extension {

void guard_requests(WebKitWebPage*);

}
