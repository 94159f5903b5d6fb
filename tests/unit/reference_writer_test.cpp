// The reference's words against an export table: what is missing, left
// over or at odds with the table fails, naming the file and member.

#include "bridge/export_table.h"
#include "bridge/exported.h"
#include "reference/member_prose.h"
#include "reference/reference_writer.h"

#include <gtest/gtest.h>

using namespace pontis;

namespace {

// The methods have empty bodies because the tests use only their signatures, through the export
// table. Between them they give the types the checks turn on: Text, bool and double, whose script
// type follows from the table, and Value, which may be anything, so the heading has to give its
// type.
class Sample final : public bridge::Exported {
    PONTIS_SCRIPT_CLASS
public:
    void moveTo(Value, double) { }
    Text title() const { return {}; }
    bool flag() const { return false; }
    Value items() const { return {}; }
};

// The table is a function's static, so it is built once and keeps one address. The writers below
// are given a pointer to it and need it to outlive them.
bridge::ScriptClass const& Sample::exports()
{
    static auto const table = bridge::ExportTable<Sample>("Sample")
                                  .method<&Sample::moveTo>("move:to:", "moveTo")
                                  .readonly<&Sample::title>("title")
                                  .readonly<&Sample::flag>("flag")
                                  .readonly<&Sample::items>("items")
                                  .build();
    return table;
}

// Stands in for a parsed reference page: each heading becomes a member with the same short text
// and a line number of its own, counted from 3. Tests vary only the headings, so an error can come
// only from them.
reference::ClassProse prose(std::vector<std::string> headings)
{
    reference::ClassProse p { "docs/api/Sample.md", "Sample", "A sample.", {}, {} };
    int line = 3;
    for (auto const& heading : headings) {
        auto member = reference::parse_heading(heading);
        EXPECT_TRUE(member) << heading;
        member->text = "Words.";
        member->line = line++;
        p.members.push_back(*member);
    }
    return p;
}

// Builds a fresh writer for each call, so errors of one set of headings cannot show up in the
// next.
std::vector<std::string> check(std::vector<std::string> headings)
{
    reference::ReferenceWriter writer({ { &Sample::exports(), "Pontis.Sample" } }, { prose(std::move(headings)) }, {}, "");
    return writer.check();
}

// An empty list gives an empty string, so comparing with "" both checks that there are no errors
// and prints them when there are.
std::string joined(std::vector<std::string> const& errors)
{
    std::string all;
    for (auto const& e : errors)
        all += e + "\n";
    return all;
}

}

TEST(ReferenceWriter, CompleteWordsGiveTypedDeclarations)
{
    // A type stands only where the table has a page value: `where` and `items`. `speed` has none
    // and still comes out as `number`, taken from the double in the signature, while its question
    // mark is kept from the heading.
    std::vector<std::string> headings = { "moveTo(where: number | string, speed?)", "title", "flag", "items: string[]" };
    reference::ReferenceWriter writer({ { &Sample::exports(), "Pontis.Sample" } }, { prose(headings) }, {}, "");
    // Stops here on an error, since the declarations below are expected only of words that pass
    // the check.
    ASSERT_EQ(joined(writer.check()), "");
    auto out = writer.write();
    EXPECT_NE(out.declarations.find("moveTo(where: number | string, speed?: number): void;"), std::string::npos) << out.declarations;
    EXPECT_NE(out.declarations.find("readonly title: string | null;"), std::string::npos);
    EXPECT_NE(out.declarations.find("readonly flag: boolean;"), std::string::npos);
    EXPECT_NE(out.declarations.find("readonly items: string[];"), std::string::npos);
    // One name to a line under the prefix given with the table, with a line break after the last
    // one too.
    EXPECT_EQ(out.members, "Pontis.Sample.moveTo\nPontis.Sample.title\nPontis.Sample.flag\nPontis.Sample.items\n");
}

// Each case departs from a complete set of headings in one place: a member left out, one too many,
// or one heading at odds with its signature. `speed` without a type is no error, as the table
// knows it is a number.
TEST(ReferenceWriter, WhatIsMissingOrWrongIsNamed)
{
    struct Case {
        std::vector<std::string> headings;
        char const* expected;
    };
    Case const cases[] = {
        { { "moveTo(where: number, speed)", "title", "flag" }, "Sample.items: no words; add a `## items` section" },
        { { "moveTo(where: number, speed)", "title", "flag", "items: string[]", "extra" },
            "`extra` is not a member of Sample's export table" },
        { { "moveTo(where: number)", "title", "flag", "items: string[]" }, "the heading names 1 arguments, the member takes 2" },
        { { "moveTo(where, speed)", "title", "flag", "items: string[]" }, "argument `where` is a page value of any kind; give its type" },
        { { "moveTo(where: number, speed: string)", "title", "flag", "items: string[]" },
            "argument `speed` is `number` in the table, not `string`" },
        { { "moveTo(where: number, speed)", "title", "flag", "items" }, "Sample.items: the result is a page value of any kind" },
        { { "moveTo(where: number, speed)", "title(x)", "flag", "items: string[]" }, "a property's heading has no argument list" },
        { { "moveTo(where: number, speed)", "title", "flag: string", "items: string[]" },
            "the result is `boolean` in the table, not `string`" },
    };
    // The expected words are looked for within all the errors, so a case also passes when the
    // writer reports more than the one named. The path of the words' file has to be there as well.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        auto all = joined(check(c.headings));
        EXPECT_NE(all.find("docs/api/Sample.md"), std::string::npos) << all;
        EXPECT_NE(all.find(c.expected), std::string::npos) << "gave: " << all;
    }
}

// Of the three commas in this heading only the one after `path` separates parameters. The second
// is inside the callback's parentheses and the third inside the result's angle brackets, so
// splitting at every comma would give more than two parameters. The arrow's `>` must not count as
// a closing bracket either.
TEST(ReferenceWriter, HeadingsKeepBracketsAndArrowsTogether)
{
    auto member = reference::parse_heading("read(path, done?: (bytes: number[] | undefined, why: string) => void): Map<string, number>");
    ASSERT_TRUE(member);
    ASSERT_EQ(member->parameters.size(), 2u);
    // The question mark goes into the optional flag and is not part of the name.
    EXPECT_EQ(member->parameters[1].name, "done");
    EXPECT_TRUE(member->parameters[1].optional);
    EXPECT_EQ(member->parameters[1].type, "(bytes: number[] | undefined, why: string) => void");
    EXPECT_EQ(member->result, "Map<string, number>");
    // Parentheses with no name before them are no heading, and the parser answers with nothing.
    EXPECT_FALSE(reference::parse_heading("(no name)"));
}
