/*
 * Lets page script put text, with or without an HTML form, on the pasteboard and read text back.
 * Both copy methods check the text, then look up the pasteboard, and clear it only after that, so
 * an early return leaves the old contents in place. Nothing is kept between calls.
 */
#include "commands/system/clipboard.h"

#include "foundation/log.h"
#include "platform/pasteboard.h"
#include "platform/services.h"

namespace pontis::commands {

bridge::ScriptClass const& Clipboard::exports()
{
    static auto const table = bridge::ExportTable<Clipboard>("Clipboard")
                                  .method<&Clipboard::copy>("copy:")
                                  .method<&Clipboard::copy_text_and_html>("copyText:andHTML:", "copyTextAndHTML")
                                  .method<&Clipboard::paste>("paste")
                                  .build();
    return table;
}

namespace {

platform::Pasteboard* pasteboard()
{
    auto* board = platform::get<platform::Pasteboard>();
    if (!board)
        log_line("Clipboard: no pasteboard on this system");
    return board;
}

}

// Copying nothing would only wipe what the user had copied: the pasteboard
// is left as it is.
void Clipboard::copy(Text text)
{
    if (!text.has_value()) {
        log_line("Clipboard: copy without text leaves the pasteboard unchanged");
        return;
    }
    auto* board = pasteboard();
    if (!board)
        return;
    // Clearing comes first, so no other form of the earlier contents stays beside the new text.
    board->clear_contents();
    board->set_string(*text, platform::Pasteboard::Type::PlainText);
}

void Clipboard::copy_text_and_html(Text text, Text html)
{
    // HTML alone is not enough: without plain text nothing is written, even when an HTML form was
    // given.
    if (!text.has_value()) {
        log_line("Clipboard: copyTextAndHTML without text leaves the pasteboard unchanged");
        return;
    }
    auto* board = pasteboard();
    if (!board)
        return;
    board->clear_contents();
    // Without an HTML form only the text goes on.
    if (html.has_value())
        board->set_string(*html, platform::Pasteboard::Type::Html);
    board->set_string(*text, platform::Pasteboard::Type::PlainText);
}

std::string Clipboard::paste()
{
    auto* board = pasteboard();
    if (!board)
        return {};
    // A missing pasteboard and one without a string both give an empty string, so the page cannot
    // tell them apart.
    return board->read_string().value_or(std::string {});
}

}
