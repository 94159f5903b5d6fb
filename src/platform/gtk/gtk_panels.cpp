/*
 * Shows alerts and file choosers with GTK and turns their answers into the platform's response
 * codes and results. The begin_ calls build a dialog, move the caller's callback to the heap and
 * return at once; the dialog's "response" signal later runs that callback and frees it. Open and
 * save share run_chooser, both kinds of alert share make_alert, and run_modal_alert alone blocks
 * until it has an answer. A save panel may start itself again when completing the file name leads
 * to a file that already exists.
 */
#include "platform/gtk/gtk_panels.h"

#include "platform/file_types.h"
#include "platform/gtk/gtk_window.h"

#include <gtk/gtk.h>

namespace pontis::gtk {

namespace {

// Gives the GTK window a dialog is attached to, or null when the window is null or is not a
// GtkShellWindow. A dynamic_cast of null yields null, so callers may pass an empty pointer.
GtkWindow* parent_of(std::shared_ptr<platform::Window> const& window)
{
    auto* shell = dynamic_cast<GtkShellWindow*>(window.get());
    return shell ? shell->widget() : nullptr;
}

GtkWidget* make_alert(platform::AlertOptions const& options, GtkWindow* parent)
{
    GtkMessageType type = options.style == platform::AlertOptions::Style::Critical ? GTK_MESSAGE_ERROR
        : options.style == platform::AlertOptions::Style::Warning                  ? GTK_MESSAGE_WARNING
                                                                                   : GTK_MESSAGE_INFO;
    // The message goes in as an argument of "%s" and not as the format itself, so "50% done" is
    // shown as written; the informative text below is passed the same way.
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, parent ? GTK_DIALOG_MODAL : GTK_DIALOG_DESTROY_WITH_PARENT, type, GTK_BUTTONS_NONE, "%s", options.message.c_str());
    if (!options.informative_text.empty())
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", options.informative_text.c_str());
    // An empty list still gets one button, so the dialog can be answered. run_modal_alert counts
    // buttons by the same rule and has to stay in step.
    std::vector<std::string> buttons = options.buttons.empty() ? std::vector<std::string> { "OK" } : options.buttons;
    // The first button answers 1000, the next 1001, and so on; it is the default.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), platform::AlertFirstButton + static_cast<int>(i));
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), platform::AlertFirstButton);
    return dialog;
}

// Accept alone counts as OK. Cancel, Escape and closing the window come in as other codes and all
// end up as Cancel.
int response_code(int gtk_response)
{
    return gtk_response == GTK_RESPONSE_ACCEPT ? platform::ResponseOK : platform::ResponseCancel;
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser)
{
    std::vector<std::string> paths;
    // The caller owns both the list and the strings in it: each name is copied and freed in the
    // loop, and the list cells go afterwards.
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* node = files; node; node = node->next) {
        paths.emplace_back(static_cast<char*>(node->data));
        g_free(node->data);
    }
    g_slist_free(files);
    return paths;
}

}

namespace {

using OpenDone = std::function<void(int, std::vector<std::string>)>;
using SaveDone = std::function<void(int, platform::SavePanelResult)>;

// Runs a native chooser once and hands its answer to `answer`, which owns
// what it captured; the chooser goes when it has answered.
void run_chooser(GtkFileChooserNative* chooser, std::function<void(GtkFileChooser*, int)> answer)
{
    // A signal handler's data is a bare pointer, so the callback moves to the heap; the handler's
    // unique_ptr takes it back and frees it after the call.
    auto* pending = new std::function<void(GtkFileChooser*, int)>(std::move(answer));
    g_signal_connect(chooser, "response", G_CALLBACK((+[](GtkNativeDialog* dialog, int response, gpointer data) {
        std::unique_ptr<std::function<void(GtkFileChooser*, int)>> answer(static_cast<std::function<void(GtkFileChooser*, int)>*>(data));
        (*answer)(GTK_FILE_CHOOSER(dialog), response);
        // Drops the reference made when the chooser was created. It has to follow the answer,
        // which still reads file names from the chooser.
        g_object_unref(dialog);
    })),
        pending);
    // Returns at once; the answer comes later from the main loop.
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// Takes what follows the last slash: "/tmp/a.txt" gives "a.txt", and a path without a slash is
// returned whole.
std::string file_name(std::string const& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}

// The desktop's own chooser: the XDG desktop portal's where one runs
// (sandboxed, GNOME and KDE users get their native dialog), GTK's otherwise.
void GtkPanels::begin_open_panel(platform::OpenPanelOptions const& options, OpenDone done)
{
    // Folders only when files are not wanted; GTK cannot offer both at once.
    bool folders = options.can_choose_directories && !options.can_choose_files;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(folders ? "Choose a Folder" : "Open", nullptr,
        folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), options.allows_multiple_selection);
    // The callback runs on a cancel too, with the Cancel code and no paths, so the caller hears
    // back either way.
    run_chooser(chooser, [done = std::move(done)](GtkFileChooser* answered, int response) {
        auto paths = response == GTK_RESPONSE_ACCEPT ? chosen_paths(answered) : std::vector<std::string> {};
        done(response_code(response), std::move(paths));
    });
}

// Sets up the chooser from those options that are present, then checks the chosen name against the
// allowed types once the user accepts. The result holds the folder, the full path and the bare
// file name; on a cancel it stays as constructed.
void GtkPanels::begin_save_panel(platform::SavePanelOptions const& options, std::shared_ptr<platform::Window> const& window, SaveDone done)
{
    GtkFileChooserNative* native = gtk_file_chooser_native_new(options.title ? options.title->c_str() : "Save", parent_of(window),
        GTK_FILE_CHOOSER_ACTION_SAVE, options.prompt ? options.prompt->c_str() : "_Save", "_Cancel");
    auto* chooser = GTK_FILE_CHOOSER(native);
    // No list and an empty list mean the same here: no filter is added.
    std::vector<std::string> types = options.allowed_file_types.value_or(std::vector<std::string> {});
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (options.name_field)
        gtk_file_chooser_set_current_name(chooser, platform::proposed_name(*options.name_field, types).c_str());
    if (options.directory)
        gtk_file_chooser_set_current_folder(chooser, options.directory->c_str());
    if (options.can_create_directories)
        gtk_file_chooser_set_create_folders(chooser, *options.can_create_directories);
    // A native chooser takes no extra widget; the message goes with the title.
    if (options.message && !options.message->empty()) {
        // A title "Export" with the message "Pick a place" gives "Export: Pick a place"; without a
        // title the message stands alone.
        std::string title = (options.title ? *options.title + ": " : std::string()) + *options.message;
        gtk_native_dialog_set_title(GTK_NATIVE_DIALOG(native), title.c_str());
    }
    if (!types.empty()) {
        GtkFileFilter* filter = gtk_file_filter_new();
        std::string name;
        // Types "png" and "jpg" give the patterns "*.png" and "*.jpg" in one filter, named "*.png,
        // *.jpg".
        for (auto const& type : types) {
            gtk_file_filter_add_pattern(filter, ("*." + type).c_str());
            name += (name.empty() ? "*." : ", *.") + type;
        }
        gtk_file_filter_set_name(filter, name.c_str());
        gtk_file_chooser_add_filter(chooser, filter);
    }
    // Modality needs a window to block, so a chooser without a parent leaves the rest of the
    // application usable.
    if (parent_of(window))
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    // The answer comes after this call has returned, so the callback holds its own copies of the
    // options, the window and the types. It is mutable because asking again edits the options and
    // moves `done` on.
    run_chooser(native,
        [this, options = platform::SavePanelOptions(options), window, types, done = std::move(done)](
            GtkFileChooser* answered, int response) mutable {
            platform::SavePanelResult result;
            if (response != GTK_RESPONSE_ACCEPT) {
                done(response_code(response), std::move(result));
                return;
            }
            gchar* file = gtk_file_chooser_get_filename(answered);
            // The chooser may give null for the name, and a std::string cannot be built from null.
            std::string path = file ? file : "";
            g_free(file);
            gchar* parent = g_path_get_dirname(path.c_str());
            std::string folder = parent;
            g_free(parent);
            std::string allowed = platform::with_allowed_type(file_name(path), types);
            // The root folder already ends in a slash: "/" and "a.png" join to "/a.png", while
            // "/tmp" and "a.png" need one put between them.
            std::string allowed_path = folder == "/" ? "/" + allowed : folder + "/" + allowed;
            // The chooser asked about overwriting the name it saw; the name with
            // the extension is asked about again, in the panel.
            if (allowed_path != path && g_file_test(allowed_path.c_str(), G_FILE_TEST_EXISTS)) {
                // If "/tmp/a" was completed to "/tmp/a.pdf" and that file exists, the new panel
                // opens in /tmp with "a.pdf" proposed. `done` moves into the new panel and this
                // one returns without calling it, so the caller gets one answer in the end.
                options.name_field = allowed;
                options.directory = folder;
                begin_save_panel(options, window, std::move(done));
                return;
            }
            result = { folder, allowed_path, allowed };
            done(response_code(response), std::move(result));
        });
}

void GtkPanels::begin_alert(
    platform::AlertOptions const& options, std::shared_ptr<platform::Window> const& window, std::function<void(int)> done)
{
    GtkWidget* dialog = make_alert(options, parent_of(window));
    using Completion = std::function<void(int)>;
    g_signal_connect(dialog, "response", G_CALLBACK((+[](GtkDialog* d, int response, gpointer data) {
        std::unique_ptr<Completion> completion(static_cast<Completion*>(data));
        // The dialog goes before the callback runs, so a callback that opens another alert does
        // not do so on top of this one. The completion is a separate heap object and survives
        // this.
        gtk_widget_destroy(GTK_WIDGET(d));
        (*completion)(response >= platform::AlertFirstButton ? response : platform::AlertFirstButton);
    })),
        new Completion(std::move(done)));
    gtk_widget_show(dialog);
}

int GtkPanels::run_modal_alert(platform::AlertOptions const& options)
{
    GtkWidget* dialog = make_alert(options, nullptr);
    // Runs a nested main loop, so other events and callbacks are handled while the alert is up. It
    // does not destroy the dialog; the next line does.
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Closing the dialog counts as its last button (the "No" of a confirm).
    int last = platform::AlertFirstButton + static_cast<int>(std::max<std::size_t>(options.buttons.size(), 1)) - 1;
    // GTK's own codes, such as the one for closing, are negative and so fall below the first
    // button. With two buttons `last` is 1000 + 2 - 1 = 1001; with none given it is 1000, the
    // single OK.
    return response >= platform::AlertFirstButton ? response : last;
}

}
