// Panels, alerts and the pasteboard as web processes reach them: the host's
// own, whose completions are called back over the asking connection.

#include "host/serving/host_services.h"
#include "platform/services.h"

namespace pontis::host {

void serve_panels(HostServices& services)
{
    services.serve<platform::Panels>([](ClientSession&, std::int64_t) { return platform::get<platform::Panels>(); });
    services.serve<platform::Pasteboard>([](ClientSession&, std::int64_t) { return platform::get<platform::Pasteboard>(); });
}

}
