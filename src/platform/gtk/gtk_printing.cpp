/*
 * Prints a web view through WebKit's print operation, either from a dialog or straight to a file
 * for tests. Each run puts a PrintRun on the heap for the signal handlers to share, and end_run
 * alone frees it and reports the outcome, whether printing finished or was cancelled. The settings
 * and page set-up a run ends with replace the printer object's own, so the next run starts from
 * them.
 */
#include "platform/gtk/gtk_printing.h"

#include "foundation/log.h"
#include "platform/gtk/gtk_web_view.h"
#include "platform/gtk/gtk_window.h"

#include <cstdlib>
#include <webkit2/webkit2.h>

namespace pontis::gtk {

namespace {

// The end-to-end tests print to this PDF file without a dialog; a normal
// run never sets it.
char const* test_output_file()
{
    char const* path = std::getenv("PONTIS_TEST_PRINT_TO");
    // A relative path is ignored, as the file URI made from it later needs an absolute one.
    return path && *path == '/' ? path : nullptr;
}

// The two double pointers lead to GtkPrinting's own members, so that keep_choices can replace
// them; that object has to outlive the run.
struct PrintRun {
    GtkPrintSettings** settings;
    GtkPageSetup** page_setup;
    platform::Printing::DidRun did_run;
    bool failed { false };
};

void keep_choices(WebKitPrintOperation* operation, PrintRun& run)
{
    // The operation lends its settings, so a reference is taken before they are stored. If they
    // are the very object already held, the operation's reference keeps it alive between the unref
    // and the ref.
    if (GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation)) {
        g_object_unref(*run.settings);
        *run.settings = GTK_PRINT_SETTINGS(g_object_ref(settings));
    }
    if (GtkPageSetup* setup = webkit_print_operation_get_page_setup(operation)) {
        g_object_unref(*run.page_setup);
        *run.page_setup = GTK_PAGE_SETUP(g_object_ref(setup));
    }
}

void on_failed(WebKitPrintOperation*, GError* error, gpointer data)
{
    // Only noted here: WebKit emits "finished" after a failure as well, and that is where the run
    // ends.
    static_cast<PrintRun*>(data)->failed = true;
    log_format("Printing failed: %@", error ? error->message : "unknown error");
}

void end_run(WebKitPrintOperation* operation, PrintRun* run, bool printed)
{
    keep_choices(operation, *run);
    // The callback is moved out first and called last, when the run and the operation are gone, so
    // it can start another print.
    auto did_run = std::move(run->did_run);
    // Comes before the delete, so no later signal can reach the freed run.
    g_signal_handlers_disconnect_by_data(operation, run);
    delete run;
    g_object_unref(operation);
    if (did_run)
        did_run(printed);
}

void on_finished(WebKitPrintOperation* operation, gpointer data)
{
    auto* run = static_cast<PrintRun*>(data);
    end_run(operation, run, !run->failed);
}

}

GtkPrinting::GtkPrinting()
    : m_settings(gtk_print_settings_new())
    , m_page_setup(gtk_page_setup_new())
{ }

GtkPrinting::~GtkPrinting()
{
    g_object_unref(m_settings);
    g_object_unref(m_page_setup);
}

void GtkPrinting::run_print_sheet(
    std::shared_ptr<platform::WebView> const& web_view, std::shared_ptr<platform::Window> const& window, DidRun did_run)
{
    auto* view = dynamic_cast<GtkShellWebView*>(web_view.get());
    auto* parent = dynamic_cast<GtkShellWindow*>(window.get());
    // A view that is null or of another kind cannot be printed; the caller is still told, with
    // false.
    if (!view) {
        if (did_run)
            did_run(false);
        return;
    }
    WebKitPrintOperation* operation = webkit_print_operation_new(view->widget());
    webkit_print_operation_set_page_setup(operation, m_page_setup);
    // Freed by end_run, which on_finished calls after printing and the code below calls after a
    // cancel.
    auto* run = new PrintRun { &m_settings, &m_page_setup, std::move(did_run) };
    g_signal_connect(operation, "failed", G_CALLBACK(on_failed), run);
    g_signal_connect(operation, "finished", G_CALLBACK(on_finished), run);
    if (char const* path = test_output_file()) {
        GtkPrintSettings* settings = gtk_print_settings_copy(m_settings);
        gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
        gtk_print_settings_set_printer(settings, "Print to File");
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
        g_free(uri);
        webkit_print_operation_set_print_settings(operation, settings);
        g_object_unref(settings);
        webkit_print_operation_print(operation);
        return;
    }
    webkit_print_operation_set_print_settings(operation, m_settings);
    // The dialog runs its own loop; a cancelled one prints nothing and
    // finishes nothing, so the sheet ends here.
    if (webkit_print_operation_run_dialog(operation, parent ? parent->widget() : nullptr) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL)
        end_run(operation, run, false);
}

}
