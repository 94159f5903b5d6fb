#pragma once

// Installs the fake platform for one test: a captured log, a main queue the
// test drains, counted context retains, a real background pool, and
// optionally a bundle in a temporary folder.

#include "platform/fake/capture_log.h"
#include "platform/fake/fake_main_queue.h"
#include "platform/fake/fake_script_contexts.h"
#include "platform/fake/fake_web_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/value.h"

#include <ostream>

namespace pontis {
// Readable values in test failures.
void PrintTo(Value const&, std::ostream*);
}

namespace pontis::bridge {
class Exported;
}
namespace pontis::shell {
class WindowController;
}

namespace pontis::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    std::filesystem::path const& path() const { return m_path; }
    std::filesystem::path operator/(std::string const& name) const { return m_path / name; }
    void write(std::string const& relative, std::string const& contents) const;

private:
    std::filesystem::path m_path;
};

class FakeEnvironment : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a bundle in a temporary folder with the given resource files
    // (relative path -> contents) and installs it.
    void install_bundle(std::initializer_list<std::pair<std::string, std::string>> resources, std::string info_json = "{}");

    std::shared_ptr<fake::CaptureLog> log;
    std::shared_ptr<fake::FakeMainQueue> main_queue;
    std::shared_ptr<fake::FakeScriptContexts> contexts;
    std::unique_ptr<TempDir> bundle_dir;
};

// The fake environment plus a page in a web view with its window
// controller, for commands that belong to a page.
class PageEnvironment : public FakeEnvironment {
protected:
    void SetUp() override;
    void TearDown() override;

    fake::FakePage& page();
    // Evaluates and expects no exception.
    Value eval(std::string const& script);
    // Puts a native object into the page as a global.
    void install(std::string const& name, std::shared_ptr<bridge::Exported> const& object);

    std::shared_ptr<fake::FakeWebView> view;
    std::shared_ptr<shell::WindowController> controller;
};

}
