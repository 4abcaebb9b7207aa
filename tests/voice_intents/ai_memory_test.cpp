/*
 * Pins the stored and logged forms of AiMemory: writing to JSON, reading back, copying, comparing,
 * hashing and printing. Readings that should succeed go through a small helper that reports the
 * offending JSON, while the wrong-type cases call fromJson directly because they look at the
 * error. Reading forgives blank, null and repeated values but rejects a value of the wrong type,
 * and the cases fix where that line runs.
 */
#include "game_data/ai_memory.h"

#include <gtest/gtest.h>

#include "base/json.h"

namespace {

using game::AiMemory;

// The parse result is dereferenced unchecked, so json must be well formed. When reading fails, the
// empty memory returned lets the caller's remaining expectations run.
AiMemory read(const char* json) {
    const auto memory = AiMemory::fromJson(*base::json::parse(json));
    EXPECT_TRUE(memory.ok()) << json;
    return memory.ok() ? *memory : AiMemory{};
}

TEST(AiMemory, jsonFormWritesOnlyWhatIsPresent) {
    EXPECT_EQ(AiMemory{}.toJson().dump(), R"({"v":1,"updatedAtMs":0})");
    const AiMemory full{.goal = "레벨 50",
                        .note = "이번 주",
                        .lastHuntZoneId = "gangnam_station",
                        .callName = "대장",
                        .completedQuests = {"quest_2", "quest_1"},
                        .updatedAtMs = 1'700'000'000'123};
    // Two fields are stored under shorter keys, lastHunt and quests, and quest_2 stays ahead of
    // quest_1, so the list is written as given, not sorted.
    EXPECT_EQ(QString::fromStdString(full.toJson().dump()),
              QString::fromUtf8(
                  R"({"v":1,"goal":"레벨 50","note":"이번 주","lastHunt":"gangnam_station",)"
                  R"("callName":"대장","quests":["quest_2","quest_1"],"updatedAtMs":1700000000123})"));
    const auto back = AiMemory::fromJson(full.toJson());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, full);
    // Equality ignores quest order, so the comparison above would pass even if the two quests came
    // back swapped.
    EXPECT_EQ(back->completedQuests, full.completedQuests);  // set order survives
}

TEST(AiMemory, readingDropsBlanksAndRepeats) {
    const AiMemory memory = read(
        R"({"v":7,"goal":"   ","note":" 메모 ","callName":"\t","quests":["q1"," q1 ","",5,null,"q2"],"updatedAtMs":12.9})");
    EXPECT_EQ(memory.goal, std::nullopt);
    EXPECT_FALSE(memory.hasGoal());
    EXPECT_EQ(memory.note, QString::fromUtf8("메모"));
    EXPECT_FALSE(memory.hasCallName());
    // The first q1 is kept, " q1 " trims to a repeat of it, the empty text, 5 and null are
    // skipped, and q2 follows.
    EXPECT_EQ(memory.completedQuests, (QStringList{"q1", "q2"}));
    EXPECT_EQ(memory.updatedAtMs, 12);
    // A null counts the same as a missing key, and the time then falls back to 0.
    EXPECT_EQ(read(R"({"goal":null,"quests":null,"updatedAtMs":null})"), AiMemory{});
    EXPECT_EQ(read(R"({})"), AiMemory{});
}

TEST(AiMemory, readingWrongTypesGivesAnError) {
    struct Case {
        const char* json;
        const char* key;
    };
    const Case cases[] = {
        {R"({"goal":5})", "goal"},
        {R"({"note":true})", "note"},
        {R"({"lastHunt":[]})", "lastHunt"},
        {R"({"callName":{}})", "callName"},
        {R"({"quests":{"a":1}})", "quests"},
        {R"({"quests":"q1"})", "quests"},
        {R"({"updatedAtMs":"5"})", "updatedAtMs"},
    };
    // The error names the JSON key, not the field, hence lastHunt. A number inside the quests list
    // is merely skipped, but quests that is not a list at all fails.
    for (const Case& c : cases) {
        const auto memory = AiMemory::fromJson(*base::json::parse(c.json));
        ASSERT_FALSE(memory.ok()) << c.json;
        EXPECT_EQ(memory.error().key, c.key);
    }
    EXPECT_FALSE(AiMemory::fromJson(*base::json::parse("[]")).ok());
}

TEST(AiMemory, questSetsCompareAndHashWithoutOrder) {
    const AiMemory a{.completedQuests = {"q1", "q2"}, .updatedAtMs = 5};
    const AiMemory b{.completedQuests = {"q2", "q1"}, .updatedAtMs = 5};
    EXPECT_EQ(a, b);
    // Equal memories must hash alike, or a QHash keyed by them would miss entries whose quests
    // were added in another order.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, (AiMemory{.completedQuests = {"q1"}, .updatedAtMs = 5}));
    EXPECT_NE(a, (AiMemory{.completedQuests = {"q1", "q2"}, .updatedAtMs = 6}));
    // A call name set to empty text is not equal to one that is unset.
    EXPECT_NE(a, (AiMemory{.callName = "", .completedQuests = {"q1", "q2"}, .updatedAtMs = 5}));
}

TEST(AiMemory, copyWithKeepsTheOtherFields) {
    const AiMemory memory{.goal = "g", .callName = "c", .completedQuests = {"q1"}, .updatedAtMs = 1};
    const AiMemory moved = memory.copyWith(9, {.lastHuntZoneId = "practice"});
    EXPECT_EQ(moved, (AiMemory{.goal = "g",
                               .lastHuntZoneId = "practice",
                               .callName = "c",
                               .completedQuests = {"q1"},
                               .updatedAtMs = 9}));
    // The repeated q1 is dropped when copying too, as it is when reading.
    const AiMemory quests = moved.copyWith(10, {.completedQuests = QStringList{"q1", "q3", "q1"}});
    EXPECT_EQ(quests.completedQuests, (QStringList{"q1", "q3"}));
    EXPECT_EQ(quests.lastHuntZoneId, QStringLiteral("practice"));
    EXPECT_TRUE(quests.hasGoal());
}

TEST(AiMemory, toStringForLogs) {
    const AiMemory memory{.goal = "g", .completedQuests = {"q1", "q2"}, .updatedAtMs = 3};
    EXPECT_EQ(
        memory.toString(),
        QStringLiteral("AiMemory(goal=g, note=null, lastHunt=null, callName=null, quests={q1, q2}, ts=3)"));
}

}  // namespace
