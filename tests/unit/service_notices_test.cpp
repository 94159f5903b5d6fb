// The host's notices by the notice table: each line reaches its own receiver
// with its payload, whatever does not fit reaches none, and the workspace's
// cross the host socket to the web process's workspace.

#include "host/serving/host_services.h"
#include "host/shell_main_window.h"
#include "ipc/client.h"
#include "platform/fake/fake_workspace.h"
#include "platform/services.h"
#include "remote/proxy_objects.h"
#include "remote/remote_workspace.h"
#include "shell/app_delegate.h"
#include "support/fake_environment.h"
#include "support/host_thread.h"

#include <gtest/gtest.h>
#include <poll.h>

using namespace pontis;
using platform::WorkspaceNotice;

namespace {

struct Received {
    std::vector<remote::WorkspaceChange> changes;
    std::vector<remote::FilesDropped> drops;
};

bool receive(Value const& payload, Received& into)
{
    return remote::receive_notice(remote::service_notices, payload,
        [&](remote::WorkspaceChange const& change) { into.changes.push_back(change); },
        [&](remote::FilesDropped const& dropped) { into.drops.push_back(dropped); });
}

}

TEST(ServiceNotices, EachLineReachesItsOwnReceiver)
{
    Received received;
    EXPECT_TRUE(receive(remote::notice_payload(remote::service_notices, remote::FilesDropped { { "/tmp/a b", "/tmp/ü" } }), received));
    EXPECT_TRUE(receive(remote::notice_payload(remote::service_notices,
                            remote::WorkspaceChange { WorkspaceNotice::DidActivateApplication, platform::RunningApplication { "Lorvex", std::nullopt } }),
        received));
    ASSERT_EQ(received.drops.size(), 1u);
    EXPECT_EQ(received.drops.front().files, (std::vector<std::string> { "/tmp/a b", "/tmp/ü" }));
    ASSERT_EQ(received.changes.size(), 1u);
    EXPECT_EQ(received.changes.front().notice, WorkspaceNotice::DidActivateApplication);
    ASSERT_TRUE(received.changes.front().application);
    EXPECT_EQ(received.changes.front().application->localized_name, std::optional<std::string>("Lorvex"));
    EXPECT_FALSE(received.changes.front().application->bundle_url);
}

TEST(ServiceNotices, WhatDoesNotFitReachesNoReceiver)
{
    struct Case {
        char const* what;
        Value payload;
        bool named;
    };
    std::vector<Case> const cases = {
        { "no name", Dictionary { { "payload", Array { Array {} } } }, false },
        { "a name of no line", Dictionary { { "service", "clipboard" }, { "payload", Array { Array {} } } }, false },
        { "not a dictionary", Array { "drop" }, false },
        { "files that are not texts", Dictionary { { "service", "drop" }, { "payload", Array { Array { 1.0 } } } }, true },
        { "a notice out of range", Dictionary { { "service", "workspace" }, { "payload", Array { 99.0, Value {} } } }, true },
        { "no payload", Dictionary { { "service", "workspace" } }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Received received;
        EXPECT_EQ(receive(c.payload, received), c.named);
        EXPECT_TRUE(received.changes.empty());
        EXPECT_TRUE(received.drops.empty());
    }
}

namespace {

class WorkspaceNotices : public test::FakeEnvironment {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        platform::install<platform::Workspace>(workspace);
        std::string error;
        auto server = ipc::Server::listen(&error);
        ASSERT_TRUE(server) << error;
        host = std::make_unique<test::HostThread>(std::move(server));
        services = std::make_unique<host::HostServices>(host->server(), main_window);
        host->start();
        client = ipc::Client::connect(host->server().socket_path(), host->server().token(), &error);
        ASSERT_TRUE(client) << error;
        client->set_defer([this](std::function<void()> task) { main_queue->async(std::move(task)); });
        link = remote::HostLink(client);
        client->set_notice_handler([this](ipc::Message const& notice) {
            link.deliver(notice, [this](remote::FilesDropped const& dropped) { drops.push_back(dropped.files); });
        });
    }
    void TearDown() override
    {
        client.reset();
        link = {};
        host->stop();
        services.reset();
        host.reset();
        FakeEnvironment::TearDown();
    }
    void receive_notices()
    {
        main_queue->drain();
        pollfd p { client->fd(), POLLIN, 0 };
        while (::poll(&p, 1, 100) > 0) {
            client->pump();
            main_queue->drain();
        }
    }

    shell::AppDelegate delegate;
    host::ShellMainWindow main_window { delegate };
    std::shared_ptr<fake::FakeWorkspace> workspace = std::make_shared<fake::FakeWorkspace>();
    std::unique_ptr<test::HostThread> host;
    std::unique_ptr<host::HostServices> services;
    std::shared_ptr<ipc::Client> client;
    remote::HostLink link;
    std::vector<std::vector<std::string>> drops;
};

}

TEST_F(WorkspaceNotices, CrossToTheWebProcesssWorkspaceAndDropsToTheirReceiver)
{
    auto remote_workspace = std::make_shared<remote::RemoteWorkspace>(link);
    link.objects().set_workspace(remote_workspace);
    std::vector<std::pair<WorkspaceNotice, std::optional<platform::RunningApplication>>> seen;
    remote_workspace->add_observer([&](WorkspaceNotice notice, std::optional<platform::RunningApplication> const& app) { seen.emplace_back(notice, app); });
    host->owner().run([&] {
        workspace->post(WorkspaceNotice::WillSleep);
        workspace->post(WorkspaceNotice::DidActivateApplication, platform::RunningApplication { "Lorvex", "file:///opt/lorvex/" });
        host->server().broadcast(ipc::MessageName::ServiceNotice, remote::notice_payload(remote::service_notices, remote::FilesDropped { { "/tmp/x" } }));
    });
    receive_notices();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, WorkspaceNotice::WillSleep);
    EXPECT_FALSE(seen[0].second);
    EXPECT_EQ(seen[1].first, WorkspaceNotice::DidActivateApplication);
    ASSERT_TRUE(seen[1].second);
    EXPECT_EQ(seen[1].second->bundle_url, std::optional<std::string>("file:///opt/lorvex/"));
    EXPECT_EQ(drops, (std::vector<std::vector<std::string>> { { "/tmp/x" } }));
}
