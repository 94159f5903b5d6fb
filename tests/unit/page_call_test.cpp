// The shell's calls into the page's own script: silent where the page lacks
// them, exactly the written call where it has them.

#include "commands/page/page_call.h"

#include <JavaScriptCore/JavaScript.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using pontis::commands::call_if_defined;
using pontis::commands::run_if_defined;

// Runs the page's set-up, then the shell's text; answers `log` as JSON, or
// the exception's text.
std::string run(std::string const& page, std::string const& text)
{
    // Every run has a fresh context, so neither app nor log survives from one case to the next.
    JSGlobalContextRef context = JSGlobalContextCreate(nullptr);
    auto evaluate = [&](std::string const& script) {
        JSStringRef source = JSStringCreateWithUTF8CString(script.c_str());
        JSValueRef exception = nullptr;
        JSValueRef result = JSEvaluateScript(context, source, nullptr, nullptr, 1, &exception);
        JSStringRelease(source);
        // An exception is turned into text in the same way as a result, so an Error reads as
        // "Error: own".
        JSStringRef out = JSValueToStringCopy(context, exception ? exception : result, nullptr);
        std::string answer(JSStringGetMaximumUTF8CStringSize(out), '\0');
        // The size returned includes the closing zero byte, hence the minus one: "[]" reports 3
        // and the answer is cut to 2.
        answer.resize(JSStringGetUTF8CString(out, answer.data(), answer.size()) - 1);
        JSStringRelease(out);
        return (exception ? "threw " : "") + answer;
    };
    evaluate("var log = [];" + page);
    std::string thrown = evaluate(text);
    // The log is read only if the shell's text went through; otherwise the exception is the
    // answer, recognised by its prefix.
    std::string answer = thrown.starts_with("threw ") ? thrown : evaluate("JSON.stringify(log)");
    JSGlobalContextRelease(context);
    return answer;
}

struct Case {
    char const* page;
    std::string text;
    char const* expected;
};

TEST(PageCall, RunsOnlyWhatThePageDefines)
{
    std::string const fix = call_if_defined("app.native.fixCapitan", "app.native.fixCapitan()");
    // Two levels of escaping: the script receives 'a\'b', and the page's function is handed a'b.
    std::string const oauth = call_if_defined("app.auth.callbackOAuth", "app.auth.callbackOAuth('a\\'b')");
    // Here the guard names an object and the text is an assignment, so it is enough for app.native
    // to exist; no function is required.
    std::string const closed = run_if_defined("app.native", "app.native.windowClosed = true");
    // The silent cases break the path at different points: no app, app null, no native, and a
    // fixCapitan that is not a function. The let case matters because such a variable is no
    // property of the global object, so a lookup there would miss it.
    Case const cases[] = {
        { "", fix, "[]" },
        { "var app = null;", fix, "[]" },
        { "var app = {};", fix, "[]" },
        { "var app = { native: { fixCapitan: 3 } };", fix, "[]" },
        { "var app = { native: { fixCapitan: function () { log.push('fix', arguments.length); } } };", fix, "[\"fix\",0]" },
        { "let app = { native: { fixCapitan: function () { log.push('let'); } } };", fix, "[\"let\"]" },
        { "", oauth, "[]" },
        { "var app = { auth: { callbackOAuth: function (t) { log.push(t); } } };", oauth, "[\"a'b\"]" },
        { "", closed, "[]" },
        { "var app = { native: {} };", closed + "; log.push(app.native.windowClosed)", "[true]" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " | " + c.text);
        EXPECT_EQ(run(c.page, c.text), c.expected);
    }
}

TEST(PageCall, ErrorsOfThePagesOwnFunctionStayVisible)
{
    std::string fix = call_if_defined("app.native.fixCapitan", "app.native.fixCapitan()");
    // The guard covers only the lookup. An error thrown inside the page's function passes through
    // to the caller with its own message.
    EXPECT_EQ(run("var app = { native: { fixCapitan: function () { throw new Error('own'); } } };", fix), "threw Error: own");
}

}
