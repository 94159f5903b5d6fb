#pragma once

// Printing as a web process asks for it: the host prints its own view of
// the page in its own window and calls back when the sheet has ended.

#include "platform/printing.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemotePrinting final : public platform::Printing {
public:
    explicit RemotePrinting(HostLink link)
        : m_host(link)
        , m_session(link)
    { }
    void run_print_sheet(std::shared_ptr<platform::WebView> const&, std::shared_ptr<platform::Window> const&, DidRun did_run) override;

private:
    Proxy<platform::Printing> m_host;
    Proxy<HostSession> m_session;
};

}
