// What the page passes to a command: an options object read member by
// member, absent, null and throwing members alike counting as missing.

#include "commands/page/page_args.h"

#include "bridge/js_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace pontis;
using commands::PageOptions;

namespace {

// Each test gets a script context of its own, created before it and released after it, so nothing
// a script defines carries over.
class PageArgs : public ::testing::Test {
protected:
    void SetUp() override { context = JSGlobalContextCreate(nullptr); }
    void TearDown() override { JSGlobalContextRelease(context); }

    bridge::ScriptValue eval(char const* script)
    {
        bridge::JSString text(script);
        JSValueRef exception = nullptr;
        JSValueRef value = JSEvaluateScript(context, text.get(), nullptr, nullptr, 0, &exception);
        // A script that throws fails the test but does not stop it. The throwing members in
        // Options pass here because their getter and toString run only when the member is read or
        // converted later.
        EXPECT_EQ(exception, nullptr) << script;
        return { context, value };
    }

    JSGlobalContextRef context { nullptr };
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The outer parentheses are needed: without them the braces would be parsed as a block and not as
// an object.
constexpr char const* Options = "({ title: 'T', count: '42', flag: 1, off: 0, none: null, nothing: undefined,"
                                " get thrower() { throw new Error('no'); }, list: ['a', 2, true], one: 'single', object: {},"
                                " text: { toString() { throw new Error('no text'); } } })";

}

// An array counts as an object here. Null and undefined count as nothing given, which is allowed
// where options may be left out; a number, text or boolean is neither.
TEST_F(PageArgs, WhatCountsAsAnOptionsObject)
{
    struct Case {
        char const* script;
        bool object;
        bool object_or_nothing;
    };
    Case const cases[] = { { "undefined", false, true }, { "null", false, true }, { "({})", true, true }, { "[]", true, true },
        { "5", false, false }, { "'text'", false, false }, { "true", false, false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.script);
        PageOptions options(eval(c.script));
        EXPECT_EQ(options.is_object(), c.object);
        EXPECT_EQ(options.is_object_or_nothing(), c.object_or_nothing);
        // Asking for a member is allowed on any value, even null or a number, and simply answers
        // no.
        EXPECT_FALSE(options.has("title"));
    }
}

// For a missing member, boolean gives false while text and number give an empty optional. NaN in
// the table is different: the member is there, but its text is no number, as with 'T'.
TEST_F(PageArgs, MembersWithTheEnginesConversions)
{
    struct Case {
        char const* name;
        bool has;
        bool boolean;
        std::optional<std::string> text;
        std::optional<double> number;
    };
    Case const cases[] = {
        { "title", true, true, "T", NaN },
        { "count", true, true, "42", 42 },
        { "flag", true, true, "1", 1 },
        { "off", true, false, "0", 0 },
        { "none", false, false, std::nullopt, std::nullopt },
        { "nothing", false, false, std::nullopt, std::nullopt },
        { "missing", false, false, std::nullopt, std::nullopt },
        { "thrower", false, false, std::nullopt, std::nullopt },
        { "object", true, true, "[object Object]", NaN },
        // Its ToString throws: neither text nor a number.
        { "text", true, true, std::nullopt, std::nullopt },
    };
    PageOptions options(eval(Options));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(options.has(c.name), c.has);
        // A null member reads as unset, the same as one that was never written or whose getter
        // throws.
        EXPECT_EQ(options.member(c.name).is_set(), c.has);
        // Truth needs no conversion to text, so the object whose toString throws is still true.
        EXPECT_EQ(options.boolean(c.name), c.boolean);
        auto text = options.text(c.name);
        EXPECT_EQ(text.has_value() ? std::optional<std::string>(*text) : std::nullopt, c.text);
        auto number = options.number(c.name);
        // NaN is not equal to itself, so an expected NaN has to be tested with isnan; a plain
        // comparison would fail even on the right answer.
        if (c.number && std::isnan(*c.number))
            EXPECT_TRUE(number && std::isnan(*number));
        else
            EXPECT_EQ(number, c.number);
    }
}

// The items of an array are converted to text one by one, so 2 becomes "2". A lone text counts as
// a list of one, which is why count, holding the text '42', gives a list while flag, holding the
// number 1, gives none.
TEST_F(PageArgs, TextLists)
{
    struct Case {
        char const* name;
        std::optional<std::vector<std::string>> list;
    };
    Case const cases[] = {
        { "list", std::vector<std::string> { "a", "2", "true" } },
        { "one", std::vector<std::string> { "single" } },
        { "count", std::vector<std::string> { "42" } },
        { "flag", std::nullopt },
        { "object", std::nullopt },
        { "none", std::nullopt },
        { "thrower", std::nullopt },
    };
    PageOptions options(eval(Options));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(options.text_list(c.name), c.list);
    }
}
