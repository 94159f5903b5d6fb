#pragma once

// Writes to the main window that the serving thread answers before the main
// loop runs them: their reply carries nothing, and the state they leave can
// be known from the copy alone (a move lands where the window's screens fit
// it, a title is what was given). The copy takes that state at once, so the
// page's next read sees its write, and the main loop runs the write later in
// the connection's order. A request that does not decode goes to the main
// loop as any other, which answers it with its error.

#include "host/state_copy.h"
#include "ipc/message.h"

#include <optional>

namespace pontis::host {

class WriteAhead {
public:
    explicit WriteAhead(StateCopy& copy) : m_copy(copy) { }

    // The serving thread: for a write it can answer ahead, the key of the
    // read whose answer the copy now holds ahead of the main loop (settle it
    // once the main loop has run the write); nothing for any other request.
    std::optional<StateCopy::Key> anticipate(ipc::Message const&) const;

private:
    std::optional<StateCopy::Key> move(Array const& request) const;
    std::optional<StateCopy::Key> retitle(Array const& request) const;

    StateCopy& m_copy;
};

}
