// Links of the bundle's URL schemes: window commands and sign-in callbacks;
// links of other schemes are refused.

#include "shell_fixture.h"

#include "foundation/url.h"

using namespace pontis;

namespace {

// Launches the shell with the default bundle, then opens links as the desktop would. What reached
// the page is read back from its "calls" list.
class Links : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
    }
    // open_link() answers true for refused and ignored links as well, so this proves nothing about
    // their effect; the tests look at calls(), the window and the log for that.
    void open(std::string const& link) { ASSERT_TRUE(application->open_link(link)); }
    Value calls() { return page().eval("calls"); }
};

// The JSON text percent-encoded, as a browser would hand it over.
std::string encoded(std::string const& text)
{
    std::string out;
    static constexpr char digits[] = "0123456789ABCDEF";
    // The bytes must be unsigned: a negative char would be invalid for isalnum and would index
    // before the start of digits.
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            // Everything but letters and digits is escaped byte by byte. An opening brace is 0x7B,
            // so 7 and 11 pick "7" and "B" and give %7B.
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

}

TEST_F(Links, HideAndShowTheMainWindowFromEveryScheme)
{
    for (char const* scheme : { "lorvex:", "lorvexdev:", "lorvexbrisel:" }) {
        SCOPED_TRACE(scheme);
        open(scheme + encoded(R"({"action":"hide_window"})"));
        EXPECT_FALSE(main_window->is_visible());
        // Hidden must not mean closed, or the next link would have no window to show.
        EXPECT_FALSE(main_window->is_closed());
        // The view is made nearly transparent so that the check for 1.0 proves that showing the
        // window restores it.
        main_view->set_alpha(0.2);
        open(scheme + encoded(R"({"action": "show_window"})"));
        EXPECT_TRUE(main_window->is_visible() && main_window->is_key());
        EXPECT_EQ(main_view->alpha, 1.0);
    }
    // Each round hides and shows once and leaves one entry, so three schemes give three.
    EXPECT_EQ(calls(), Value(Array { "fixCapitan", "fixCapitan", "fixCapitan" }));
}

TEST_F(Links, OtherJsonChangesNothingAndIsNotPassedOn)
{
    // An array, an unknown action, a wrong key and an action that is not text. All of them are
    // JSON, so they must not fall through to the sign-in callback either.
    for (char const* json : { R"(["hide_window"])", R"({"action":"close"})", R"({"verb":"hide_window"})", R"({"action":7})" }) {
        SCOPED_TRACE(json);
        open(std::string("lorvex:") + encoded(json));
        EXPECT_TRUE(main_window->is_visible());
    }
    EXPECT_EQ(calls(), Value(Array {}));
}

TEST_F(Links, SignInCallbackReachesThePageDecoded)
{
    open("lorvex://oauth?token=a+b%2Fc&verifier=%C3%A9t%C3%A9");
    // The scheme is cut off, the plus becomes a space, %2F a slash and each %C3%A9 an é.
    EXPECT_EQ(calls(), Value(Array { Array { "oauth", "//oauth?token=a b/c&verifier=été", 1 } }));
    // Prefixes go wherever they stand.
    page().eval("calls = []");
    // Both "lorvexdev:" at the front and "lorvex:" in the middle are removed, which leaves
    // "//x?next=done".
    open("lorvexdev://x?next=lorvex:done");
    EXPECT_EQ(calls(), Value(Array { Array { "oauth", "//x?next=done", 1 } }));
}

TEST_F(Links, CallbackTextArrivesUnchangedAndRunsNoScript)
{
    // Each text would break or end a script string if it were pasted in as it is: quotes, a
    // backslash, line breaks, the separators U+2028 and U+2029, and a closing script tag.
    std::string const texts[] = {
        "//cb?q=it's",
        "//cb?a=\\'); hacked = true; ('",
        "//cb?line=one\ntwo\r\nthree",
        "//cb?sep=\xE2\x80\xA8 and \xE2\x80\xA9",
        "//cb?quote=\"x\"</script>",
    };
    for (auto const& text : texts) {
        SCOPED_TRACE(text);
        page().eval("calls = []");
        open("lorvex:" + encoded(text));
        EXPECT_EQ(calls(), Value(Array { Array { "oauth", text, 1 } }));
    }
    // typeof gives "undefined" for a name that was never set, where reading the name itself would
    // throw.
    EXPECT_EQ(page().eval("typeof hacked"), Value("undefined"));
}

TEST_F(Links, EscapesThatAreNotUtf8AreIgnoredWithALogLine)
{
    // The bytes FF and FE never occur in UTF-8, so the decoded link is not text that could be
    // passed on.
    open("lorvex://cb?x=%FF%FE");
    EXPECT_EQ(calls(), Value(Array {}));
    EXPECT_TRUE(log->contains("Link ignored: its escapes are not UTF-8 text"));
    // A stray percent sign stays as it is.
    open("lorvex://cb?x=100%");
    EXPECT_EQ(calls(), Value(Array { Array { "oauth", "//cb?x=100%", 1 } }));
}

TEST_F(Links, PageWithoutTheCallbackFailsQuietly)
{
    // Takes away the object that holds the callback, so the link has nothing to call.
    page().eval("delete app.auth");
    open("lorvex://cb?x=1");
    EXPECT_TRUE(main_window->is_visible());
}

namespace {

// A bundle that declares schemes of its own instead of the demo's.
class OwnSchemes : public Links {
protected:
    void SetUp() override
    {
        // Skips Links::SetUp on purpose: it launches at once, and the bundle must be installed
        // before that.
        ShellTest::SetUp();
        // A name with a space and a number are mixed in; "bad scheme:x" below shows that the bad
        // name does not become a scheme.
        install_bundle(
            { { "public/config.json", DefaultConfig } }, R"({"name": "Mine", "urlSchemes": ["myapp", "Other-1", "bad scheme", 7]})");
        launch();
    }
};

}

TEST_F(OwnSchemes, OnlyTheBundlesSchemesReachThePageWithoutTheirPrefix)
{
    struct Case {
        char const* link;
        Value calls;
    };
    // Schemes match whole and in any case, and only at the front: "MyApp:" is accepted, while
    // "myappx:" and a "myapp:" inside an http link are not. Further prefixes are removed only from
    // a link that was accepted.
    Case const cases[] = {
        { "myapp://cb?token=a+b%2Fc", Array { Array { "oauth", "//cb?token=a b/c", 1 } } },
        { "MyApp://cb?next=other-1:done", Array { Array { "oauth", "//cb?next=done", 1 } } },
        { "other-1:x", Array { Array { "oauth", "x", 1 } } },
        // The demo's schemes are not this bundle's.
        { "lorvex://cb", Array {} },
        { "javascript:app.auth.callbackOAuth('x')", Array {} },
        { "file:///etc/passwd", Array {} },
        { "http://example.org/?myapp:x", Array {} },
        { "myappx://cb", Array {} },
        { "bad scheme:x", Array {} },
        { "//cb?no=scheme", Array {} },
        { "", Array {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        page().eval("calls = []");
        log->clear();
        open(c.link);
        EXPECT_EQ(calls(), c.calls);
        // An empty list of expected calls marks a refused link, which must leave exactly one log
        // line; an accepted one leaves none.
        bool const refused = c.calls.as_array().empty();
        EXPECT_EQ(log->lines().size(), refused ? 1u : 0u);
        if (refused && !log->lines().empty()) {
            EXPECT_EQ(log->lines()[0].rfind("Link refused: ", 0), 0u) << log->lines()[0];
        }
    }
    open("other-1:" + encoded(R"({"action":"hide_window"})"));
    EXPECT_FALSE(main_window->is_visible());
    // The window is hidden at this point, so a command obeyed from a foreign scheme would show.
    open("javascript:" + encoded(R"({"action":"show_window"})"));
    EXPECT_FALSE(main_window->is_visible());
}

TEST_F(OwnSchemes, ARefusalNamesTheSchemeAndNothingTheLinkCarries)
{
    open("https://evil.example/?token=SECRET-1234");
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_EQ(log->lines()[0], "Link refused: \"https:\" is not a scheme of this application");
    // This link has no scheme to name, and the log line must still not repeat its text.
    open("no scheme SECRET-1234");
    ASSERT_EQ(log->lines().size(), 2u);
    EXPECT_EQ(log->lines()[1].find("SECRET"), std::string::npos);
}

TEST(UrlTexts, ParseOriginsAndFilePaths)
{
    EXPECT_TRUE(is_valid_url("https://example.com/a?b=c#d"));
    EXPECT_TRUE(is_valid_url("mailto:someone@example.com"));
    EXPECT_FALSE(is_valid_url("not a url"));
    EXPECT_FALSE(is_valid_url("example.com/path"));
    EXPECT_FALSE(is_valid_url("http://exa mple.com"));
    EXPECT_FALSE(is_valid_url("http://example.com/%zz"));
    EXPECT_FALSE(is_valid_url(""));
    // Scheme and host become lower case and the port stays, while the user name and the path are
    // dropped.
    EXPECT_EQ(url_origin("HTTPS://User@Example.com:8443/x"), "https://example.com:8443");
    EXPECT_EQ(url_origin("file:///tmp/x"), std::nullopt);
    EXPECT_EQ(file_path_from_url("file:///tmp/a%20b/c.html?x"), "/tmp/a b/c.html");
    // A file link that names another host has no path on this machine.
    EXPECT_EQ(file_path_from_url("file://remote/tmp"), std::nullopt);
    // The hash must be escaped, or it would start a fragment and cut the path short.
    EXPECT_EQ(file_url_from_path("/tmp/a b#"), "file:///tmp/a%20b%23");
    EXPECT_EQ(last_path_component("file:///b/js/app.js?v=2"), "app.js");
}
