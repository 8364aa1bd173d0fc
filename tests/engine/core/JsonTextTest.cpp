// JSON from outside files: a number too large for a double is left out and reported with its
// line and key; everything else in the file is kept.
#include "engine/core/JsonText.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Feeds JSON texts to parse_json and checks both the document that remains and the list of numbers
// it had to leave out. An overflowing number does not fail the parse, while a syntax error does
// and leaves a null value with a byte position. The description of a left-out number is built from
// the recorded line, key and number text.
TEST(JsonTextTest, NumbersTooLargeAreLeftOutAndReported) {
    struct Case {
        const char* name;
        const char* text;
        // An object member disappears with its key, but an array element becomes null, so that
        // later elements keep their index.
        const char* kept;       // the document that remains, as JSON
        std::size_t line;
        // The path to the number, joined with slashes, with array places counted from 0:
        // n/rect/2/w is member w of the third element. Keys stay as written in the file, escapes
        // included, and a number that is the whole document has an empty path.
        const char* key;
        const char* number;
    };
    const Case cases[] = {
        {"known key", "{\"a\": 1,\n \"ads_sim_fill_rate\": 1e309}", R"({"a":1})", 2, "ads_sim_fill_rate", "1e309"},
        {"negative", "{\"x\": -1e400, \"y\": 2}", R"({"y":2})", 1, "x", "-1e400"},
        {"nested member", "{\"n\": {\"rect\": [0, 1, {\"w\": 9.9e999}]}}", R"({"n":{"rect":[0,1,{}]}})", 1, "n/rect/2/w",
         "9.9e999"},
        {"array element keeps the others' places", "[1,\n\n 1E+310, 3]", "[1,null,3]", 3, "1", "1E+310"},
        {"escaped key", R"({"a\"b": 1e309, "c": true})", R"({"c":true})", 1, R"(a\"b)", "1e309"},
        {"the whole document", "  1e309", "null", 1, "", "1e309"},
        {"after a byte-order mark", "\xEF\xBB\xBF{\"k\": 1e999}", "{}", 1, "k", "1e999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonParse parsed = parse_json(c.text);
        ASSERT_TRUE(parsed.ok) << parsed.error_what;
        EXPECT_EQ(parsed.value.dump(), c.kept);
        ASSERT_EQ(parsed.out_of_range.size(), 1u);
        EXPECT_EQ(parsed.out_of_range[0].line, c.line);
        EXPECT_EQ(parsed.out_of_range[0].key, c.key);
        EXPECT_EQ(parsed.out_of_range[0].number, c.number);
    }
}

TEST(JsonTextTest, OrdinaryNumbersAndTextsAreUntouched) {
    // None of these overflow: 1.7e308 is just below the largest double, 1e-400 sinks towards zero,
    // and the 30-digit integer fits a double. Digits inside a string or a key are not numbers at
    // all.
    const char* text = R"({"big": 1.7e308, "tiny": 1e-400, "long": 123456789012345678901234567890,
                          "s": "1e309", "k1e309": [-0.5, 0], "t": true, "n": null})";
    JsonParse parsed = parse_json(text);
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.out_of_range.empty());
    EXPECT_EQ(parsed.value, nlohmann::json::parse(text));
}

TEST(JsonTextTest, SyntaxErrorsKeepTheirPositionAfterAnOverflow) {
    // The too-large number is blanked in place, so the parser's byte position is the file's own.
    const std::string text = "{\"a\": 1e309,\n \"b\": ]}";
    JsonParse parsed = parse_json(text);
    ASSERT_FALSE(parsed.ok);
    // The parser counts bytes from 1 and find counts from 0: the bracket is at index 19, so the
    // error is at byte 20.
    EXPECT_EQ(parsed.error_byte, text.find(']') + 1);
    EXPECT_NE(parsed.error_what.find("syntax error"), std::string::npos) << parsed.error_what;
    EXPECT_TRUE(parsed.value.is_null());
}

TEST(JsonTextTest, DescriptionNamesKeyLineAndNumber) {
    // The number has 64 characters, and the description shows the first 40 of them.
    JsonParse parsed = parse_json("{\n\"w\": " + std::string(60, '9') + "e999}");
    ASSERT_EQ(parsed.out_of_range.size(), 1u);
    EXPECT_EQ(describe(parsed.out_of_range[0]),
              "'w' at line 2: the number " + std::string(40, '9') + "... is too large");
}

} // namespace
