/*
 * Pins how a Character is read from JSON, written back and copied. Reading is strict about the
 * type of each of the four keys but lenient about their values: an unfamiliar gender string
 * becomes male and an out-of-range time is clamped. The level stays out of the JSON in both
 * directions, so it is 1 after any read, and only the constructor and copyWith set another.
 */
#include "game_data/character.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace character {
namespace {

using base::json::Json;

// Parses a literal that the test expects to be valid JSON. A failure is recorded without ending
// the test, since gtest's ASSERT macros cannot be used in a function that returns a value, and the
// caller goes on with a default Json.
Json parsed(const char* text) {
    auto value = base::json::parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Json());
}

TEST(Character, readsTheFourKeysWithLevelOne) {
    // The level 9 and the unknown key are both ignored, and neither makes the object invalid.
    const auto c = Character::fromJson(
        parsed(R"({"id":"c-1","name":"루나","gender":"female","createdAt":42,"level":9,"extra":true})"));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->id(), "c-1");
    EXPECT_EQ(c->name(), QStringLiteral("루나"));
    EXPECT_EQ(c->gender(), CharacterGender::female);
    EXPECT_EQ(c->createdAt(), 42);
    EXPECT_EQ(c->level(), 1);
}

TEST(Character, createdAtIsTruncatedTowardZero) {
    struct Case {
        const char* createdAt;
        std::int64_t expected;
    };
    // -3.5 gives -3, where rounding down would give -4. Values beyond the 64-bit signed range stop
    // at its ends: 18446744073709551615 fits an unsigned integer, yet must give the maximum and
    // not wrap to -1.
    const Case cases[] = {
        {"12.9", 12},
        {"-3.5", -3},
        {"2.0", 2},
        {"0", 0},
        {"1718000000123", 1718000000123},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"1e300", std::numeric_limits<std::int64_t>::max()},
        {"-1e300", std::numeric_limits<std::int64_t>::min()},
        {"18446744073709551615", std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.createdAt);
        // The number is spliced in as text so that the parser sees the exact literal. Passing it
        // through a double would already have rounded 9223372036854775807.
        const std::string text =
            std::string(R"({"id":"a","name":"b","gender":"male","createdAt":)") + c.createdAt + "}";
        const auto character = Character::fromJson(parsed(text.c_str()));
        ASSERT_TRUE(character.has_value());
        EXPECT_EQ(character->createdAt(), c.expected);
    }
}

TEST(Character, wrongOrMissingTypesAreRefused) {
    // All of these parse, so the refusal comes from fromJson. Each object has one key missing or
    // of the wrong type, and the last two texts are not objects at all.
    const char* objects[] = {
        R"({"name":"b","gender":"male","createdAt":1})",
        R"({"id":7,"name":"b","gender":"male","createdAt":1})",
        R"({"id":"a","name":null,"gender":"male","createdAt":1})",
        R"({"id":"a","name":"b","createdAt":1})",
        R"({"id":"a","name":"b","gender":0,"createdAt":1})",
        R"({"id":"a","name":"b","gender":"male"})",
        R"({"id":"a","name":"b","gender":"male","createdAt":"1"})",
        R"({"id":"a","name":"b","gender":"male","createdAt":true})",
        R"({"id":"a","name":"b","gender":"male","createdAt":null})",
        R"(["a","b","male",1])",
        R"("a")",
    };
    for (const char* object : objects) {
        SCOPED_TRACE(object);
        EXPECT_FALSE(Character::fromJson(parsed(object)).has_value());
    }
}

TEST(Character, anyGenderButTheExactNamesReadsAsMale) {
    // Neither case nor surrounding space is forgiven. A string that is not recognised is still
    // accepted as male, unlike the missing or numeric gender refused above.
    for (const char* text : {"Female", "FEMALE", "", "other", " female", "male"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(genderFromString(QString::fromUtf8(text)), CharacterGender::male);
        Json object = parsed(R"({"id":"a","name":"b","createdAt":0})");
        object["gender"] = text;
        const auto c = Character::fromJson(object);
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->gender(), CharacterGender::male);
    }
    EXPECT_EQ(genderFromString(u"female"), CharacterGender::female);
    EXPECT_EQ(toString(CharacterGender::female), "CharacterGender.female");
    EXPECT_EQ(toString(CharacterGender::male), "CharacterGender.male");
}

TEST(Character, toJsonWritesFourKeysWithoutTheLevel) {
    // Level 7 differs from the default of 1, so its loss on the way through JSON is visible.
    const Character c("c-9", "Nova", CharacterGender::female, 1718000000123, 7);
    const Json json = c.toJson();
    EXPECT_EQ(json, parsed(R"({"id":"c-9","name":"Nova","gender":"female","createdAt":1718000000123})"));
    EXPECT_FALSE(json.contains("level"));
    // Checks the stored number type, which the comparison of values above need not reveal.
    EXPECT_TRUE(base::json::isInteger(json.at("createdAt")));

    const auto back = Character::fromJson(json);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->level(), 1);
    EXPECT_EQ(back->id(), c.id());
    EXPECT_EQ(back->name(), c.name());
    EXPECT_EQ(back->gender(), c.gender());
    EXPECT_EQ(back->createdAt(), c.createdAt());
}

TEST(Character, copyWithReplacesOnlyWhatIsGiven) {
    const Character c("c-1", "Ash", CharacterGender::male, 42, 7);

    const Character renamed = c.copyWith({.name = "Birch"});
    EXPECT_EQ(renamed.name(), "Birch");
    EXPECT_EQ(renamed.gender(), CharacterGender::male);
    EXPECT_EQ(renamed.level(), 7);
    EXPECT_EQ(renamed.id(), "c-1");
    EXPECT_EQ(renamed.createdAt(), 42);

    const Character changed = c.copyWith({.gender = CharacterGender::female, .level = 3});
    EXPECT_EQ(changed.name(), "Ash");
    EXPECT_EQ(changed.gender(), CharacterGender::female);
    EXPECT_EQ(changed.level(), 3);

    const Character same = c.copyWith();
    EXPECT_EQ(same.toJson(), c.toJson());
    // Compared separately because toJson leaves the level out.
    EXPECT_EQ(same.level(), c.level());
}

TEST(CharacterListResult, emptyListingHasFiveSlots) {
    const CharacterListResult empty;
    EXPECT_TRUE(empty.characters.isEmpty());
    EXPECT_EQ(empty.slotsUsed, 0);
    EXPECT_EQ(empty.slotsMax, 5);
}

}  // namespace
}  // namespace character
