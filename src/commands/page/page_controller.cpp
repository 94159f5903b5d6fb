/*
 * Keeps one process-wide function that makes pop-up windows; until set_opener stores one, open
 * returns null.
 */
#include "commands/page/page_controller.h"

namespace pontis::commands {

namespace {

PageController::Opener& opener()
{
    // Built on first use, so it exists whenever set_opener is first called.
    static PageController::Opener the_opener;
    return the_opener;
}

}

void PageController::set_opener(Opener open)
{
    opener() = std::move(open);
}

std::shared_ptr<PageController> PageController::open(std::string const& url)
{
    return opener() ? opener()(url) : nullptr;
}

std::shared_ptr<platform::Window> main_window_of(std::shared_ptr<PageController> const& controller)
{
    return controller ? controller->window() : nullptr;
}

}
