#pragma once

#include "platform/printing.h"

#include <deque>

namespace pontis::fake {

// Print sheets stay open until the test ends them, like a user would.
class FakePrinting final : public platform::Printing {
public:
    struct Sheet {
        std::shared_ptr<platform::WebView> web_view;
        std::shared_ptr<platform::Window> window;
        DidRun did_run;
    };
    void run_print_sheet(
        std::shared_ptr<platform::WebView> const& web_view, std::shared_ptr<platform::Window> const& window, DidRun did_run) override
    {
        sheets.push_back({ web_view, window, std::move(did_run) });
    }
    // The user prints or cancels the oldest open sheet.
    void end_sheet(bool printed = true)
    {
        auto sheet = std::move(sheets.front());
        sheets.pop_front();
        if (sheet.did_run)
            sheet.did_run(printed);
    }
    std::deque<Sheet> sheets;
};

}
