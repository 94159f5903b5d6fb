/*
 * Builds the surroundings a test runs in and takes them down again. Setup clears the installed
 * services before installing its own, and a bundle is added when a test asks for one. The page
 * fixture stacks a web view and its controller on top and drops them first at the end. Main-queue
 * work waits to be drained, while background work runs on real threads.
 */
#include "support/fake_environment.h"

#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "platform/linux/directory_bundle.h"
#include "platform/linux/thread_pool.h"
#include "platform/services.h"
#include "shell/window_controller.h"

#include <fstream>
#include <random>

#include "foundation/json.h"

namespace pontis {
void PrintTo(Value const& value, std::ostream* out)
{
    // These three kinds are tested before the JSON writer gets the value and have a form of their
    // own; the last branch falls back to a marker when the writer gives no text.
    if (value.is_empty())
        *out << "<empty>";
    else if (value.is_date())
        *out << "<date " << value.as_date().milliseconds << ">";
    else if (value.is_object())
        *out << "<object " << value.as_object().get() << ">";
    else
        *out << write_json(value, false).value_or("<not JSON>");
}
}

namespace pontis::test {

TempDir::TempDir()
{
    std::random_device random;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        m_path = base / ("pontis-test-" + std::to_string(random()));
        // False means the folder already exists, so a clash draws another number and two tests
        // never share a folder.
        if (std::filesystem::create_directory(m_path))
            break;
    }
}

TempDir::~TempDir()
{
    // The error-code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempDir::write(std::string const& relative, std::string const& contents) const
{
    auto file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
}

void FakeEnvironment::SetUp()
{
    platform::uninstall_all();
    log = std::make_shared<fake::CaptureLog>();
    main_queue = std::make_shared<fake::FakeMainQueue>();
    contexts = std::make_shared<fake::FakeScriptContexts>();
    install_log_sink(log);
    platform::install<platform::MainQueue>(main_queue);
    platform::install<platform::ScriptContexts>(contexts);
    platform::install<platform::BackgroundQueue>(std::make_shared<linux_platform::ThreadPool>(2));
}

void FakeEnvironment::TearDown()
{
    // Tasks still queued may use the services, so they run, and collected objects are released,
    // before anything is uninstalled.
    main_queue->drain();
    bridge::release_collected_objects();
    platform::uninstall_all();
}

void FakeEnvironment::install_bundle(std::initializer_list<std::pair<std::string, std::string>> resources, std::string info_json)
{
    // Replacing the pointer deletes the folder of a bundle installed earlier in the same test.
    bundle_dir = std::make_unique<TempDir>();
    bundle_dir->write("info.json", info_json);
    // Written before the given resources, so a test that passes public/index.html replaces this
    // page.
    bundle_dir->write("resources/public/index.html", "<!doctype html><title>test</title>");
    for (auto const& [path, contents] : resources)
        bundle_dir->write("resources/" + path, contents);
    auto bundle = linux_platform::DirectoryBundle::open(bundle_dir->path().string());
    ASSERT_TRUE(bundle);
    platform::install<platform::Bundle>(bundle);
}

void PageEnvironment::SetUp()
{
    FakeEnvironment::SetUp();
    view = std::make_shared<fake::FakeWebView>();
    controller = std::make_shared<shell::WindowController>();
    controller->set_web_view(view);
}

void PageEnvironment::TearDown()
{
    // Both go while the services are still installed, and whatever their release posts to the main
    // queue is drained by the base teardown.
    controller.reset();
    view.reset();
    FakeEnvironment::TearDown();
}

fake::FakePage& PageEnvironment::page()
{
    return view->main_frame();
}

Value PageEnvironment::eval(std::string const& script)
{
    Value result = page().eval(script);
    EXPECT_FALSE(page().last_exception()) << script << ": " << page().last_exception().value_or("");
    return result;
}

void PageEnvironment::install(std::string const& name, std::shared_ptr<bridge::Exported> const& object)
{
    page().set_global(name, bridge::wrap_object(page().context(), object));
}

}
