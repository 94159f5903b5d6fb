/*
 * Runs the real application delegate against fakes, so a shell test can launch the program and
 * then look at what it did. A test changes the fakes or the bundle first, because the delegate
 * reads them while it launches, and then calls launch(), which picks the resulting window and web
 * view out of the fakes. Gauge and Ticker are registered in SetUp, so plugin entries in the
 * configuration can resolve to classes with known exports. TearDown lets go of the delegate,
 * window and view before the fakes.
 */
#pragma once

// A launched shell on the fake desktop: a bundle with a configuration, the
// window system, screen, workspace, application, panels, printing and
// preferences, and the application delegate after its launch sequence.

#include "bridge/export_table.h"
#include "commands/configured_commands.h"
#include "commands/page/command.h"
#include "platform/fake/fake_web_view.h"
#include "platform/fake/journal.h"
#include "shell/app_delegate.h"
#include "shell/window_controller.h"
#include "support/fake_desktop.h"
#include "support/fake_environment.h"

namespace pontis::test {

// Configurable classes for the namespace tests.
class Gauge : public commands::Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit Gauge(std::shared_ptr<commands::PageController> const& controller)
        : Command(controller)
    { }
    std::string badge() const { return "dock"; }
};
class Ticker : public commands::Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit Ticker(std::shared_ptr<commands::PageController> const& controller)
        : Command(controller)
    { }
};

inline bridge::ScriptClass const& Gauge::exports()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static auto const table = bridge::ExportTable<Gauge>("Gauge").readonly<&Gauge::badge>("badge").build();
    return table;
}
inline bridge::ScriptClass const& Ticker::exports()
{
    static auto const table = bridge::ExportTable<Ticker>("Ticker").build();
    return table;
}

class ShellTest : public FakeEnvironment, protected FakeDesktop {
protected:
    // The plugin names are deliberately unsorted: a map that sorted its keys would give Dock first
    // instead of Ticker. Nope has no class registered by this fixture.
    static constexpr char const* DefaultConfig = R"({"plugins": {"Ticker": "Ticker", "Nope": "Nope", "Gauge": "Gauge", "Dock": "Dock"},
        "window": {"title": "Lorvex"}})";

    void SetUp() override
    {
        FakeEnvironment::SetUp();
        // The journal is static and shared by the tests of a process, and one test compares it
        // whole.
        fake::Journal::clear();
        commands::add_configured_command("Gauge", [](auto const& c) { return std::make_shared<Gauge>(c); });
        commands::add_configured_command("Ticker", [](auto const& c) { return std::make_shared<Ticker>(c); });
        install_fakes<platform::Windows, platform::Screen, platform::Workspace, platform::Application, platform::IdleClock,
            platform::SoftwareUpdater, platform::Panels, platform::Printing, platform::Paths, platform::ShellPreferences,
            platform::Menus>();
        home = std::make_unique<TempDir>();
        preferences->path = (*home / "config/pontis/org.example.app.prefs").string();
    }

    void TearDown() override
    {
        delegate.reset();
        main_window.reset();
        main_view.reset();
        menus->tear_down();
        FakeEnvironment::TearDown();
    }

    void make_bundle(std::string config = DefaultConfig)
    {
        install_bundle({ { "public/config.json", config }, { "public/popup.html", "<p>pop</p>" } },
            R"({"name": "Lorvex", "identifier": "org.example.app", "urlSchemes": ["lorvex", "lorvexdev", "lorvexbrisel"],)"
            R"( "consumerKey": "abcdefg", "consumerSecret": "0123456789abcdef"})");
    }

    // The launch sequence on a fresh bundle.
    void launch(std::string config = DefaultConfig)
    {
        // A bundle that already exists is kept and `config` is then ignored. A test can therefore
        // install a broken configuration first, or launch twice on the same bundle.
        if (!bundle_dir)
            make_bundle(std::move(config));
        delegate = std::make_unique<shell::AppDelegate>();
        delegate->did_finish_launching();
        main_window = windows->last_window();
        // Both pointers are null when the window resource cannot be loaded; page() must not be
        // used then.
        main_view = main_window ? main_window->web_view() : nullptr;
        if (main_view)
            define_page_app(main_view->main_frame());
    }

    // The page's own script: the functions the shell calls at fixed moments.
    static void define_page_app(fake::FakePage& page)
    {
        // Each function records its call in `calls`. Slicing `arguments` keeps their number and
        // order: clickedContextMenu(1, 2) adds ['clicked', 1, 2]. The object exists only after the
        // launch, so calls made during the launch are not recorded.
        page.eval("var calls = []; var app = { native: { fixCapitan: function () { calls.push('fixCapitan'); },"
                  " clickedContextMenu: function () { calls.push(['clicked'].concat([].slice.call(arguments))); } },"
                  " auth: { callbackOAuth: function (t) { calls.push(['oauth', t, arguments.length]); } },"
                  " ui: { toggleTransclusentSidebar: function () { calls.push('toggle'); } } };");
    }

    fake::FakePage& page() { return main_view->main_frame(); }
    std::shared_ptr<shell::WindowController> controller() const { return delegate->window_controller(); }
    std::string resource_url(std::string const& name) const { return "file://" + (bundle_dir->path() / "resources" / name).string(); }

    std::unique_ptr<TempDir> home;
    std::unique_ptr<shell::AppDelegate> delegate;
    std::shared_ptr<fake::FakeWindow> main_window;
    std::shared_ptr<fake::FakeWebView> main_view;
};

}
