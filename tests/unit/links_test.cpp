// Links of the shell's URL schemes: window commands and sign-in callbacks.

#include "shell_fixture.h"

#include "foundation/url.h"

using namespace pontis;

namespace {

class Links : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
    }
    void open(std::string const& link) { ASSERT_TRUE(application->open_link(link)); }
    Value calls() { return page().eval("calls"); }
};

// The JSON text percent-encoded, as a browser would hand it over.
std::string encoded(std::string const& text)
{
    std::string out;
    static constexpr char digits[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out.push_back(static_cast<char>(c));
        } else {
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
        open(scheme + encoded(R"({"action":"hide_window"})"));
        EXPECT_FALSE(main_window->is_visible()) << scheme;
        EXPECT_FALSE(main_window->is_closed());
        main_view->set_alpha(0.2);
        open(scheme + encoded(R"({"action": "show_window"})"));
        EXPECT_TRUE(main_window->is_visible() && main_window->is_key()) << scheme;
        EXPECT_EQ(main_view->alpha, 1.0);
    }
    EXPECT_EQ(calls(), Value(Array { "fixCapitan", "fixCapitan", "fixCapitan" }));
}

TEST_F(Links, OtherJsonChangesNothingAndIsNotPassedOn)
{
    for (char const* json : { R"(["hide_window"])", R"({"action":"close"})", R"({"verb":"hide_window"})", R"({"action":7})" }) {
        open(std::string("lorvex:") + encoded(json));
        EXPECT_TRUE(main_window->is_visible()) << json;
    }
    EXPECT_EQ(calls(), Value(Array {}));
}

TEST_F(Links, SignInCallbackReachesThePageDecoded)
{
    open("lorvex://oauth?token=a+b%2Fc&verifier=%C3%A9t%C3%A9");
    EXPECT_EQ(calls(), Value(Array { Array { "oauth", "//oauth?token=a b/c&verifier=été", 1 } }));
    // Prefixes go wherever they stand.
    page().eval("calls = []");
    open("lorvexdev://x?next=lorvex:done");
    EXPECT_EQ(calls(), Value(Array { Array { "oauth", "//x?next=done", 1 } }));
}

TEST_F(Links, CallbackTextArrivesUnchangedAndRunsNoScript)
{
    std::string const texts[] = {
        "//cb?q=it's",
        "//cb?a=\\'); hacked = true; ('",
        "//cb?line=one\ntwo\r\nthree",
        "//cb?sep=\xE2\x80\xA8 and \xE2\x80\xA9",
        "//cb?quote=\"x\"</script>",
    };
    for (auto const& text : texts) {
        page().eval("calls = []");
        open("lorvex:" + encoded(text));
        EXPECT_EQ(calls(), Value(Array { Array { "oauth", text, 1 } })) << text;
    }
    EXPECT_EQ(page().eval("typeof hacked"), Value("undefined"));
}

TEST_F(Links, EscapesThatAreNotUtf8AreIgnoredWithALogLine)
{
    open("lorvex://cb?x=%FF%FE");
    EXPECT_EQ(calls(), Value(Array {}));
    EXPECT_TRUE(log->contains("Link ignored: its escapes are not UTF-8 text"));
    // A stray percent sign stays as it is.
    open("lorvex://cb?x=100%");
    EXPECT_EQ(calls(), Value(Array { Array { "oauth", "//cb?x=100%", 1 } }));
}

TEST_F(Links, PageWithoutTheCallbackFailsQuietly)
{
    page().eval("delete app.auth");
    open("lorvex://cb?x=1");
    EXPECT_TRUE(main_window->is_visible());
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
    EXPECT_EQ(url_origin("HTTPS://User@Example.com:8443/x"), "https://example.com:8443");
    EXPECT_EQ(url_origin("file:///tmp/x"), std::nullopt);
    EXPECT_EQ(file_path_from_url("file:///tmp/a%20b/c.html?x"), "/tmp/a b/c.html");
    EXPECT_EQ(file_path_from_url("file://remote/tmp"), std::nullopt);
    EXPECT_EQ(file_url_from_path("/tmp/a b#"), "file:///tmp/a%20b%23");
    EXPECT_EQ(last_path_component("file:///b/js/app.js?v=2"), "app.js");
}

