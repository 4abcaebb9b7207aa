/*
 * Checks the JSON helpers on well-formed, wrongly typed and malformed text. Parsing gives an empty
 * result for text it refuses, so each test first makes sure a document exists and then reads from
 * it. Typed reads report a missing or unsuitable member as absent and do not throw, which lets
 * callers pass in outside data unchecked.
 */
#include <gtest/gtest.h>

#include "base/json.h"

namespace {

using base::json::Json;

TEST(Json, integerTestKeepsTwoAndTwoPointZeroApart) {
    // "e" is 2^64 - 1: a valid JSON integer, but above the int64 maximum of 2^63 - 1.
    const auto doc = base::json::parse(R"({"a": 2, "b": 2.0, "c": "2", "d": -3, "e": 18446744073709551615})");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(base::json::isInteger((*doc)["a"]));
    EXPECT_FALSE(base::json::isInteger((*doc)["b"]));
    EXPECT_EQ(base::json::readInt(*doc, "a"), 2);
    // The value is whole, yet it was written as a real, so readInt refuses it; readNumber accepts
    // both spellings.
    EXPECT_EQ(base::json::readInt(*doc, "b"), std::nullopt);
    EXPECT_EQ(base::json::readInt(*doc, "d"), -3);
    EXPECT_EQ(base::json::readInt(*doc, "e"), std::nullopt);  // beyond int64
    EXPECT_EQ(base::json::readNumber(*doc, "b"), 2.0);
    EXPECT_EQ(base::json::readNumber(*doc, "a"), 2.0);
}

TEST(Json, readsOfTheWrongTypeGiveAbsentInsteadOfThrowing) {
    struct Case {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {R"({"k": "text"})", "k"}, {R"({"k": null})", "k"}, {R"({"k": [1]})", "k"},
        {R"({"k": {"x": 1}})", "k"}, {R"({})", "k"},        {R"([1, 2])", "k"},
        {R"("just a string")", "k"}, {R"(42)", "k"},
    };
    for (const auto& c : cases) {
        // These texts are all valid JSON, including those whose top level is an array, a string or
        // a number. An absent result below therefore comes from the read, not from the parse.
        const auto doc = base::json::parse(std::string_view(c.text));
        ASSERT_TRUE(doc) << c.text;
        EXPECT_EQ(base::json::readInt(*doc, c.key), std::nullopt) << c.text;
        EXPECT_EQ(base::json::readBool(*doc, c.key), std::nullopt) << c.text;
        EXPECT_EQ(base::json::readNumber(*doc, c.key), std::nullopt) << c.text;
    }
    const auto doc = base::json::parse(R"({"s": 5, "b": 1, "o": [], "a": {}})");
    EXPECT_EQ(base::json::readString(*doc, "s"), std::nullopt);
    EXPECT_EQ(base::json::readBool(*doc, "b"), std::nullopt);
    // Object and array reads give a pointer, with null as the absent case.
    EXPECT_EQ(base::json::readObject(*doc, "o"), nullptr);
    EXPECT_EQ(base::json::readArray(*doc, "a"), nullptr);
}

TEST(Json, malformedTextParsesToAbsent) {
    for (const char* text : {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1} trailing"})
        EXPECT_FALSE(base::json::parse(std::string_view(text))) << text;
}

TEST(Json, nestingIsLimitedOutsideStrings) {
    constexpr int kMaxDepth = 128;  // the parser's limit
    const auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
    };
    EXPECT_TRUE(base::json::parse(nested(kMaxDepth, '[', ']')));
    EXPECT_FALSE(base::json::parse(nested(kMaxDepth + 1, '[', ']')));
    // A reply nested 100,000 levels deep is refused before anything is built from it.
    EXPECT_FALSE(base::json::parse(nested(100000, '[', ']')));
    std::string objects;
    // The bound is inclusive, so this opens 129 objects, one past the limit, and shows that
    // objects count like arrays.
    for (int i = 0; i <= kMaxDepth; ++i) objects += R"({"a":)";
    objects += '1';
    objects.append(static_cast<std::size_t>(kMaxDepth + 1), '}');
    EXPECT_FALSE(base::json::parse(objects));
    // Brackets inside strings, escaped quotes included, are text.
    std::string text = R"({"s": ")";
    // With the four added below, these 500 brackets would pass the limit of 128 if the depth count
    // looked inside strings. The escaped quote checks that the count does not take it for the end
    // of the string.
    text.append(500, '[');
    text += R"(\"[[["})";
    const auto parsed = base::json::parse(text);
    ASSERT_TRUE(parsed);
    // 500 brackets, one quote without its backslash and 3 more brackets.
    EXPECT_EQ((*parsed)["s"].get<std::string>().size(), 504u);
}

TEST(Json, compactWritingKeepsRealsAndUnicode) {
    Json value = {{"hp", 1200.0}, {"lv", 2}, {"name", "사냥꾼"}};
    EXPECT_EQ(base::json::dump(value), R"({"hp":1200.0,"lv":2,"name":"사냥꾼"})");
}

}  // namespace
