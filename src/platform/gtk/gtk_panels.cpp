#include "platform/gtk/gtk_panels.h"

#include "platform/gtk/gtk_window.h"

#include <gtk/gtk.h>

namespace pontis::gtk {

namespace {

GtkWindow* parent_of(std::shared_ptr<platform::Window> const& window)
{
    auto* shell = dynamic_cast<GtkShellWindow*>(window.get());
    return shell ? shell->widget() : nullptr;
}

GtkWidget* make_alert(platform::AlertOptions const& options, GtkWindow* parent)
{
    GtkMessageType type = options.style == platform::AlertOptions::Style::Critical ? GTK_MESSAGE_ERROR
        : options.style == platform::AlertOptions::Style::Warning                 ? GTK_MESSAGE_WARNING
                                                                                   : GTK_MESSAGE_INFO;
    GtkWidget* dialog = gtk_message_dialog_new(parent, parent ? GTK_DIALOG_MODAL : GTK_DIALOG_DESTROY_WITH_PARENT, type, GTK_BUTTONS_NONE,
        "%s", options.message.c_str());
    if (!options.informative_text.empty())
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", options.informative_text.c_str());
    std::vector<std::string> buttons = options.buttons.empty() ? std::vector<std::string> { "OK" } : options.buttons;
    // The first button answers 1000, the next 1001, and so on; it is the default.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), platform::AlertFirstButton + static_cast<int>(i));
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), platform::AlertFirstButton);
    return dialog;
}

int response_code(int gtk_response)
{
    return gtk_response == GTK_RESPONSE_ACCEPT ? platform::ResponseOK : platform::ResponseCancel;
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser)
{
    std::vector<std::string> paths;
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* node = files; node; node = node->next) {
        paths.emplace_back(static_cast<char*>(node->data));
        g_free(node->data);
    }
    g_slist_free(files);
    return paths;
}

}

void GtkPanels::begin_open_panel(platform::OpenPanelOptions const& options, std::function<void(int, std::vector<std::string>)> done)
{
    // Folders only when files are not wanted; GTK cannot offer both at once.
    bool folders = options.can_choose_directories && !options.can_choose_files;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(folders ? "Choose a Folder" : "Open", nullptr,
        folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL, "_Open",
        GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), options.allows_multiple_selection);
    auto* completion = new std::function<void(int, std::vector<std::string>)>(std::move(done));
    g_signal_connect(dialog, "response", G_CALLBACK((+[](GtkDialog* d, int response, gpointer data) {
        std::unique_ptr<std::function<void(int, std::vector<std::string>)>> completion(static_cast<std::function<void(int, std::vector<std::string>)>*>(data));
        auto paths = response == GTK_RESPONSE_ACCEPT ? chosen_paths(GTK_FILE_CHOOSER(d)) : std::vector<std::string> {};
        gtk_widget_destroy(GTK_WIDGET(d));
        (*completion)(response_code(response), std::move(paths));
    })),
        completion);
    gtk_widget_show(dialog);
}

void GtkPanels::begin_save_panel(platform::SavePanelOptions const& options, std::shared_ptr<platform::Window> const& window,
    std::function<void(int, platform::SavePanelResult)> done)
{
    GtkWidget* dialog = gtk_file_chooser_dialog_new(options.title ? options.title->c_str() : "Save", parent_of(window),
        GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL, options.prompt ? options.prompt->c_str() : "_Save", GTK_RESPONSE_ACCEPT,
        nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (options.name_field)
        gtk_file_chooser_set_current_name(chooser, options.name_field->c_str());
    if (options.directory)
        gtk_file_chooser_set_current_folder(chooser, options.directory->c_str());
    if (options.can_create_directories)
        gtk_file_chooser_set_create_folders(chooser, *options.can_create_directories);
    if (options.message) {
        GtkWidget* label = gtk_label_new(options.message->c_str());
        gtk_file_chooser_set_extra_widget(chooser, label);
    }
    if (options.allowed_file_types && !options.allowed_file_types->empty()) {
        GtkFileFilter* filter = gtk_file_filter_new();
        std::string name;
        for (auto const& type : *options.allowed_file_types) {
            gtk_file_filter_add_pattern(filter, ("*." + type).c_str());
            name += (name.empty() ? "*." : ", *.") + type;
        }
        gtk_file_filter_set_name(filter, name.c_str());
        gtk_file_chooser_add_filter(chooser, filter);
    }
    if (parent_of(window))
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    using Completion = std::function<void(int, platform::SavePanelResult)>;
    g_signal_connect(dialog, "response", G_CALLBACK((+[](GtkDialog* d, int response, gpointer data) {
        std::unique_ptr<Completion> completion(static_cast<Completion*>(data));
        platform::SavePanelResult result;
        if (response == GTK_RESPONSE_ACCEPT) {
            auto* chooser = GTK_FILE_CHOOSER(d);
            gchar* file = gtk_file_chooser_get_filename(chooser);
            gchar* folder = gtk_file_chooser_get_current_folder(chooser);
            gchar* name = gtk_file_chooser_get_current_name(chooser);
            result = { folder ? folder : "", file ? file : "", name ? name : "" };
            if (result.directory.empty() && file)
                result.directory = g_path_get_dirname(file);
            g_free(file), g_free(folder), g_free(name);
        }
        gtk_widget_destroy(GTK_WIDGET(d));
        (*completion)(response_code(response), std::move(result));
    })),
        new Completion(std::move(done)));
    gtk_widget_show(dialog);
}

void GtkPanels::begin_alert(platform::AlertOptions const& options, std::shared_ptr<platform::Window> const& window, std::function<void(int)> done)
{
    GtkWidget* dialog = make_alert(options, parent_of(window));
    using Completion = std::function<void(int)>;
    g_signal_connect(dialog, "response", G_CALLBACK((+[](GtkDialog* d, int response, gpointer data) {
        std::unique_ptr<Completion> completion(static_cast<Completion*>(data));
        gtk_widget_destroy(GTK_WIDGET(d));
        (*completion)(response >= platform::AlertFirstButton ? response : platform::AlertFirstButton);
    })),
        new Completion(std::move(done)));
    gtk_widget_show(dialog);
}

int GtkPanels::run_modal_alert(platform::AlertOptions const& options)
{
    GtkWidget* dialog = make_alert(options, nullptr);
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Closing the dialog counts as its last button (the "No" of a confirm).
    int last = platform::AlertFirstButton + static_cast<int>(std::max<std::size_t>(options.buttons.size(), 1)) - 1;
    return response >= platform::AlertFirstButton ? response : last;
}

}
