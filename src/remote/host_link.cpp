/*
 * Carries requests from the web process to the host and the host's notices back to the proxies.
 * call() sends a request and waits for its reply, while the deliver functions pass notices to the
 * objects behind m_objects. The constructor creates those objects and gives them a link of their
 * own.
 */
#include "remote/host_link.h"

#include "remote/proxy_objects.h"

namespace pontis::remote {

HostLink::HostLink(std::shared_ptr<ipc::Client> client)
    : m_client(std::move(client))
{
    m_owner = std::make_shared<ProxyObjects>();
    m_objects = m_owner.get();
    // A link with a share would make the objects own themselves, and they would never be freed.
    m_owner->attach(unowned());
}

// The plain pointer is valid only while a link with a share lives.
HostLink HostLink::unowned() const
{
    HostLink link;
    link.m_client = m_client;
    link.m_objects = m_objects;
    return link;
}

Objects& objects_of(HostLink const& link)
{
    return link.objects();
}

void begin_request(HostLink const& link, std::string_view service, std::string_view op, std::int64_t target)
{
    // `window`, `resize` and 0 give `window.resize.0`, so the same operation on another target has
    // another key.
    link.objects().begin_request(std::string(service) + '.' + std::string(op) + '.' + std::to_string(target));
}

std::optional<Value> HostLink::call(Array request) const
{
    if (!m_client)
        return std::nullopt;
    Value reply = m_client->request(ipc::MessageName::Call, std::move(request));
    if (!reply.is_dictionary())
        return std::nullopt;
    if (auto error = reply.member("error"); error.is_string()) {
        log_format("The host refused a request: %@", error.as_string());
        return std::nullopt;
    }
    return reply.member("result");
}

void HostLink::deliver_workspace(WorkspaceChange const& change) const
{
    m_objects->workspace_notice(change);
}

void HostLink::deliver_to_proxies(ipc::Message const& notice) const
{
    switch (notice.name) {
    case ipc::MessageName::WindowNotice:
        m_objects->window_notice(notice.payload);
        break;
    case ipc::MessageName::CallBack:
        if (notice.payload.is_array())
            m_objects->call_back(notice.payload.as_array());
        break;
    default:
        break;
    }
}

}
