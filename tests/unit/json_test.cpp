/*
 * Checks the conversion between JSON text and Value in both directions. JSONObject reads text and
 * JSONString writes it; input that either cannot convert gives an empty result and one log line.
 * Written text is parsed again with nlohmann::json and compared as data, so the tests do not
 * depend on spacing.
 */
#include "foundation/json.h"
#include "support/fake_environment.h"

#include <nlohmann/json.hpp>

using namespace pontis;

class Json : public test::FakeEnvironment { };

TEST_F(Json, ObjectFromArrayAndDictionaryText)
{
    EXPECT_EQ(JSONObject("[1, 2]"), Value(Array { 1, 2 }));
    Value dictionary = JSONObject(R"({"b": true, "a": null, "c": {"d": "é"}})");
    ASSERT_TRUE(dictionary.is_dictionary());
    // Keys keep the text's order.
    std::vector<std::string> keys;
    for (auto const& [key, value] : dictionary.as_dictionary())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "b", "a", "c" }));
    EXPECT_TRUE(dictionary.member("a").is_null());
    EXPECT_EQ(dictionary.member("c").member("d"), Value("é"));
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(Json, ObjectRejectsTopLevelScalarsAndBrokenText)
{
    // "3" and the quoted text are valid JSON but neither an array nor an object at the top; the
    // others do not parse.
    for (char const* text : { "3", "{", "\"text\"", "", "[1,]" }) {
        SCOPED_TRACE(text);
        log->clear();
        EXPECT_TRUE(JSONObject(text).is_empty());
        auto lines = log->lines();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 can match only at the start, so this checks the prefix and leaves
        // the parser's wording open.
        EXPECT_EQ(lines[0].rfind("NSString JSONObject error: ", 0), 0u) << lines[0];
    }
}

TEST_F(Json, StringOfCollectionsIsPrettyJson)
{
    EXPECT_EQ(nlohmann::json::parse(*JSONString(Dictionary {})), nlohmann::json::object());
    auto text = JSONString(Dictionary { { "width", 800 }, { "height", 600.5 }, { "fullscreen", false } });
    ASSERT_TRUE(text);
    EXPECT_NE(text->find('\n'), std::string::npos);
    auto parsed = nlohmann::json::parse(*text);
    EXPECT_EQ(parsed["width"], 800);
    EXPECT_EQ(parsed["height"], 600.5);
    EXPECT_EQ(parsed["fullscreen"], false);
    EXPECT_EQ(nlohmann::json::parse(*JSONString(Array { "a\"b\\c", Null {} })), nlohmann::json::parse(R"(["a\"b\\c", null])"));
}

TEST_F(Json, StringOfUnwritableCollectionsLogsAndAnswersNothing)
{
    // Each of the three has no JSON form: a date, bytes that are not UTF-8, and a number that is
    // not a number.
    EXPECT_FALSE(JSONString(Array { Date { 0 } }));
    EXPECT_FALSE(JSONString(Dictionary { { "bad", std::string("\xff\xfe") } }));
    EXPECT_FALSE(JSONString(Array { std::numeric_limits<double>::quiet_NaN() }));
    auto lines = log->lines();
    ASSERT_EQ(lines.size(), 3u);
    // The prefix follows the type of the collection, NSArray or NSDictionary.
    EXPECT_EQ(lines[0].rfind("NSArray JSONString error: ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("NSDictionary JSONString error: ", 0), 0u);
}
