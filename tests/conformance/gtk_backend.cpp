// The conformance cases on the desktop backend: GTK windows and menus on
// the X display of $DISPLAY (ctest starts a virtual one), the SQLite store.

#include "backend.h"

#include "platform/frame_autosave.h"
#include "platform/gtk/gtk_dock_tile.h"
#include "platform/gtk/gtk_menus.h"
#include "platform/gtk/gtk_pasteboard.h"
#include "platform/gtk/gtk_screen.h"
#include "platform/gtk/gtk_window.h"
#include "platform/linux/sqlite_preferences_store.h"
#include "platform/services.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>

namespace pontis::conformance {

namespace {

// Runs the cases against real windows, with the files they write kept in a temporary folder of the
// backend's own.
class GtkBackend final : public Backend {
public:
    GtkBackend()
    {
        platform::uninstall_all();
        // mkdtemp() writes the chosen name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/pontis-conformance-XXXXXX";
        m_folder = mkdtemp(folder);
        m_saved = std::make_shared<platform::SavedFramesFile>(m_folder / "window-frames.json");
        // Built on the same file object that saved_frames() returns, so a case can read there what
        // the windows saved, and the windows find what a case saved.
        m_autosaves = std::make_shared<platform::FrameAutosaves>(m_saved);
    }
    ~GtkBackend() override
    {
        // Handles the events still waiting while the members and the folder exist. The error code
        // on the removal keeps a failure from throwing out of the destructor.
        settle();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    std::shared_ptr<platform::Window> make_window(platform::Rect frame) override
    {
        return std::make_shared<gtk::GtkShellWindow>(frame, m_autosaves);
    }
    platform::SavedFrames& saved_frames() override { return *m_saved; }
    platform::Screen const& screen() override { return m_screen; }
    platform::Menus& menus() override { return m_menus; }
    std::shared_ptr<platform::PreferencesStore> preferences() override
    {
        // Each call opens the same file, so a second store in one case would find what the first
        // wrote.
        return linux_platform::SqlitePreferencesStore::open((m_folder / "preferences.sqlite").string());
    }
    platform::Pasteboard& pasteboard() override { return m_pasteboard; }
    platform::DockTile& dock_tile() override { return m_dock_tile; }
    void settle() override
    {
        // Waits until the X server has dealt with the requests sent so far, so that its answers
        // are there to be read. The loop then handles events until none is left; FALSE keeps it
        // from blocking.
        gdk_display_sync(gdk_display_get_default());
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
    }

private:
    std::filesystem::path m_folder;
    std::shared_ptr<platform::SavedFramesFile> m_saved;
    std::shared_ptr<platform::FrameAutosaves> m_autosaves;
    gtk::GtkScreen m_screen;
    gtk::GtkMenus m_menus;
    gtk::GtkPasteboard m_pasteboard;
    gtk::GtkDockTile m_dock_tile { "org.pontis.conformance.desktop" };
};

}

}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Unlike gtk_init(), this returns when there is no display, so the run can end with a message
    // and a failing status.
    if (!gtk_init_check(&argc, &argv)) {
        fprintf(stderr, "conformance: no display (DISPLAY=%s)\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    pontis::conformance::register_cases("Gtk", [] { return std::make_unique<pontis::conformance::GtkBackend>(); });
    return RUN_ALL_TESTS();
}
