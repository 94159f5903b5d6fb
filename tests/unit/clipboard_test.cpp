// The clipboard through the real engine on the in-memory pasteboard.

#include "bridge/convert.h"
#include "commands/system/clipboard.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_web_view.h"
#include "platform/services.h"
#include "shell/window_controller.h"
#include "support/fake_environment.h"

using namespace pontis;
using Type = platform::Pasteboard::Type;

namespace {

// Puts a Clipboard command on the page over an in-memory pasteboard. The fixture keeps its own
// pointer to the pasteboard, so a test can change or inspect it behind the page's back.
class Clipboards : public test::PageEnvironment {
protected:
    void SetUp() override
    {
        // Has to run first, as the command below is built from the controller that the base
        // fixture provides.
        PageEnvironment::SetUp();
        pasteboard = std::make_shared<fake::FakePasteboard>();
        platform::install<platform::Pasteboard>(pasteboard);
        clipboard = std::make_shared<commands::Clipboard>(controller);
        install("Clipboard", clipboard);
    }

    std::shared_ptr<fake::FakePasteboard> pasteboard;
    std::shared_ptr<commands::Clipboard> clipboard;
};

}

TEST_F(Clipboards, PasteGivesWhatWasCopiedOrTheEmptyText)
{
    EXPECT_EQ(page().eval("Clipboard.paste()"), Value(""));
    // An image alone is no text either.
    pasteboard->put_image({ 1, 1, { 0, 0, 0, 255 } });
    // The type and the text are joined into one string, so "string:" proves both that the answer
    // is a string and that it is empty.
    EXPECT_EQ(page().eval("typeof Clipboard.paste() + ':' + Clipboard.paste()"), Value("string:"));

    page().eval("Clipboard.copy('héllo ✓')");
    EXPECT_EQ(page().eval("Clipboard.paste()"), Value("héllo ✓"));
    // Copying text replaces the whole content, so the image put there before is gone.
    EXPECT_FALSE(pasteboard->read_image());
    page().eval("Clipboard.copy(12.5)");
    EXPECT_EQ(page().eval("Clipboard.paste()"), Value("12.5"));
}

TEST_F(Clipboards, TextAndHtmlStandTogetherUntilTheNextCopy)
{
    page().eval("Clipboard.copyTextAndHTML('bold', '<b>bold</b>')");
    EXPECT_EQ(pasteboard->string_for_type(Type::Html), "<b>bold</b>");
    EXPECT_EQ(page().eval("Clipboard.paste()"), Value("bold"));

    page().eval("Clipboard.copy('plain')");
    // A plain copy must clear the HTML too, or a rich text editor would paste the old bold text.
    EXPECT_FALSE(pasteboard->string_for_type(Type::Html));
    EXPECT_EQ(page().eval("Clipboard.paste()"), Value("plain"));
}

TEST_F(Clipboards, CopyingNothingKeepsWhatTheUserHad)
{
    page().eval("Clipboard.copyTextAndHTML('kept', '<i>kept</i>')");
    // Comparing the change count also catches a rewrite with the same text, which reading the
    // content alone would miss.
    int const changes = pasteboard->change_count();
    page().eval("Clipboard.copy(); Clipboard.copy(null); Clipboard.copyTextAndHTML(undefined, '<p>x</p>')");
    EXPECT_FALSE(page().last_exception());
    EXPECT_EQ(pasteboard->change_count(), changes);
    EXPECT_EQ(page().eval("Clipboard.paste()"), Value("kept"));
    // Once for the call without an argument and once for null. The third call is logged under its
    // own name, since HTML without text is not copied either.
    EXPECT_EQ(log->count("Clipboard: copy without text leaves the pasteboard unchanged"), 2u);
    EXPECT_EQ(log->count("Clipboard: copyTextAndHTML without text leaves the pasteboard unchanged"), 1u);

    // Text without its HTML form goes on alone.
    page().eval("Clipboard.copyTextAndHTML('only text')");
    EXPECT_FALSE(pasteboard->string_for_type(Type::Html));
    EXPECT_EQ(page().eval("Clipboard.paste()"), Value("only text"));
}

TEST_F(Clipboards, NoPasteboardIsLoggedAndPasteStillAnswersText)
{
    platform::uninstall<platform::Pasteboard>();
    EXPECT_EQ(page().eval("Clipboard.copy('x'); Clipboard.paste()"), Value(""));
    // Copy and paste each log the missing pasteboard once, and paste still answers with the empty
    // text.
    EXPECT_EQ(log->count("Clipboard: no pasteboard on this system"), 2u);
}
