/*
 * Gives the web process the host's pasteboard through typed calls. Nothing is cached, so a read
 * reflects what the host answers at that moment, and an unset optional means it had nothing to
 * give.
 */
#pragma once

// The host's pasteboard, from the web process.

#include "platform/pasteboard.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemotePasteboard final : public platform::Pasteboard {
public:
    explicit RemotePasteboard(HostLink link)
        : m_host(std::move(link))
    { }
    void clear_contents() override { m_host.call<&Pasteboard::clear_contents>(); }
    void set_string(std::string const& text, Type type) override { m_host.call<&Pasteboard::set_string>(text, type); }
    // Its own operation on the host, not a shortcut for string_for_type.
    std::optional<std::string> read_string() override { return m_host.call<&Pasteboard::read_string>(); }
    std::optional<std::string> string_for_type(Type type) override { return m_host.call<&Pasteboard::string_for_type>(type); }
    std::optional<Image> read_image() override { return m_host.call<&Pasteboard::read_image>(); }

private:
    Proxy<platform::Pasteboard> m_host;
};

}
