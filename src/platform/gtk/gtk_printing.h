#pragma once

// Printing a web view with WebKitGTK's print operation, as a dialog of the
// view's window. The print settings and page set-up are the application's:
// what the user chose last time is offered next time.

#include "platform/printing.h"

#include <gtk/gtk.h>

namespace pontis::gtk {

class GtkPrinting final : public platform::Printing {
public:
    GtkPrinting();
    ~GtkPrinting() override;
    void run_print_sheet(std::shared_ptr<platform::WebView> const&, std::shared_ptr<platform::Window> const&, DidRun did_run) override;

private:
    GtkPrintSettings* m_settings;
    GtkPageSetup* m_page_setup;
};

}
