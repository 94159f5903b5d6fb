#pragma once

// Printing as a web process asks for it: the host prints its own view of
// the page in its own window and says when the sheet has ended.

#include "platform/printing.h"
#include "remote/remote_window.h"

#include <map>

namespace pontis::remote {

class RemotePrinting final : public platform::Printing {
public:
    explicit RemotePrinting(HostLink link) : m_link(std::move(link)) { }
    void run_print_sheet(std::shared_ptr<platform::WebView> const&, std::shared_ptr<platform::Window> const&, std::function<void()> did_run) override;

    // The host's notice that a sheet ended.
    void sheet_ended(Value const& notice);

private:
    HostLink m_link;
    std::map<std::int64_t, std::function<void()>> m_pending;
    std::int64_t m_next { 1 };
};

}
