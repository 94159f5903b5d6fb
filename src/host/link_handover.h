#pragma once

// Single instance without a session bus: the first shell of a bundle listens
// on a per-bundle Unix socket in the user's runtime folder (a folder of mode
// 0700 owned by the user); a later start for the same bundle connects, hands
// over its links and ends. Either side checks that the other runs as the
// same user. With a session bus GApplication does this over D-Bus instead.
//
// The wire: each link as a 4-byte big-endian length and its bytes, then the
// end of the stream; the first shell answers one byte once it took them.

#include <glib.h>
#include <sys/un.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pontis::host {

class LinkHandover {
public:
    // Links of a later start; an empty list is a start without links.
    using Handler = std::function<void(std::vector<std::string> const& links)>;

    // Whether GApplication can find the session bus, without starting one.
    static bool session_bus_available();

    // Becomes the bundle's first shell (a listener) or finds the running one.
    // Nothing (with the reason in `error`) when neither works.
    static std::unique_ptr<LinkHandover> claim(std::string const& identifier, std::string* error);
    ~LinkHandover();

    bool is_first() const { return m_first; }
    // First shell: where later starts' links go.
    void set_handler(Handler);
    // Later start: hands the links to the first shell; answers whether it took them.
    bool hand_over(std::vector<std::string> const& links);

    struct Connection;

private:
    LinkHandover(int fd, std::string path, bool first);
    static std::unique_ptr<LinkHandover> claim_locked(std::string const& path, sockaddr_un const& address, std::string* error);
    static gboolean on_incoming(gint fd, GIOCondition, gpointer);
    void accept_one();
    void finished(Connection*, bool complete);

    int m_fd { -1 };
    std::string m_path;
    bool m_first { false };
    guint m_watch { 0 };
    Handler m_handler;
    std::vector<std::unique_ptr<Connection>> m_connections;
};

}
