/*
 * Pins how a game-knowledge record is read from JSON, when it replaces the record in use, and how
 * the knowledge tool builds its text from that record. The parsing tests look only at the record
 * that the read helper returns. The adoption and tool tests work on the one shared current record,
 * so they open a KnowledgeScope first: it installs the built-in record and puts it back when the
 * test ends, whatever was adopted in between.
 */
#include "services/voice/game_knowledge.h"

#include <gtest/gtest.h>

#include <vector>

#include "knowledge_scope.h"

namespace companion {
namespace {

std::optional<GameKnowledge> read(const char* json) { return GameKnowledge::fromJsonText(QByteArray(json)); }

TEST(GameKnowledgeRecord, builtInDefault) {
    const GameKnowledge& record = GameKnowledge::builtIn();
    // The adoption test below starts from this version, so raising it changes which records count
    // as newer there.
    EXPECT_EQ(record.version, 1);
    EXPECT_TRUE(record.isValid());
    EXPECT_TRUE(record.promptBlock.startsWith("## 장비 세트 (몬스터 처치 시 *드롭되어 사용 가능* — 이미 작동 중)"));
    EXPECT_TRUE(record.promptBlock.contains("공격력 +10%, 방어 +11, 공격속도 +20%, 크리티컬 +5%"));
    EXPECT_EQ(record.answers.size(), 10);
    EXPECT_TRUE(record.answers.contains("query_assistant_identity"));
    EXPECT_EQ(record.chatMaxTokens, 512);
    EXPECT_EQ(record.voiceMaxTokens, 1024);
    EXPECT_EQ(record.voiceReplyMaxChars, 100);
    EXPECT_EQ(record.chatReplyMaxChars, 400);
}

TEST(GameKnowledgeRecord, readsEveryKeyAndDropsFractions) {
    const auto record = read(R"({"version": 3.9, "promptBlock": "블록", "zoneKnowledge": "존",
        "extraKnowledge": "추가", "answers": {"a": "에이", "b": null}, "chatMaxTokens": 300.7,
        "voiceMaxTokens": 700, "voiceReplyMaxChars": 80, "chatReplyMaxChars": 250})");
    ASSERT_TRUE(record);
    // Fractions are cut, not rounded: 3.9 gives 3, and 300.7 below gives 300.
    EXPECT_EQ(record->version, 3);
    EXPECT_EQ(record->promptBlock, "블록");
    EXPECT_EQ(record->zoneKnowledge, "존");
    EXPECT_EQ(record->extraKnowledge, "추가");
    // A null answer keeps its key with an empty text, whereas a number in the same place refuses
    // the whole record, as the wrong-type test shows.
    EXPECT_EQ(record->answers, (QMap<QString, QString>{{"a", "에이"}, {"b", ""}}));
    EXPECT_EQ(record->chatMaxTokens, 300);
    EXPECT_EQ(record->voiceMaxTokens, 700);
    EXPECT_EQ(record->voiceReplyMaxChars, 80);
    EXPECT_EQ(record->chatReplyMaxChars, 250);
}

TEST(GameKnowledgeRecord, absentKeysKeepDefaults) {
    const auto record = read("{}");
    ASSERT_TRUE(record);
    // Reading and validity are separate checks: an empty object is read without error into a
    // default record, yet that record is not valid. A prompt block of nothing but white space
    // fails validity in the same way.
    EXPECT_EQ(*record, GameKnowledge{});
    EXPECT_FALSE(record->isValid());
    EXPECT_FALSE(read(R"({"promptBlock": "  \n "})")->isValid());
}

TEST(GameKnowledgeRecord, aValueOfTheWrongTypeRefusesTheWholeRecord) {
    // One bad member is enough. The first document has a usable prompt block beside its quoted
    // number and is still refused, rather than read with a default limit. The last three are no
    // JSON object at all.
    for (const char* json : {R"({"chatMaxTokens": "300", "promptBlock": "x"})", R"({"version": "2"})",
                             R"({"promptBlock": 5})", R"({"answers": ["a"]})", R"({"answers": {"a": 1}})",
                             R"({"extraKnowledge": {}})", R"([1, 2])", R"("text")", "{not json"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(read(json));
    }
}

TEST(GameKnowledgeRecord, limitsFromOutsideAreGuardedButValidOnesKept) {
    const auto low = read(R"({"chatMaxTokens": -5, "voiceMaxTokens": 0, "voiceReplyMaxChars": 0.5,
                              "chatReplyMaxChars": -1e300})");
    ASSERT_TRUE(low);
    // Limits below 1 are raised to 1. A plain cut would turn 0.5 into 0, and -1e300 fits no int,
    // so its range has to be checked before the conversion, which would otherwise be undefined.
    EXPECT_EQ(low->chatMaxTokens, 1);
    EXPECT_EQ(low->voiceMaxTokens, 1);
    EXPECT_EQ(low->voiceReplyMaxChars, 1);
    EXPECT_EQ(low->chatReplyMaxChars, 1);

    // A short spoken reply and a large token budget are the maker's to choose.
    const auto valid = read(R"({"chatMaxTokens": 16000, "voiceMaxTokens": 9000, "voiceReplyMaxChars": 12,
                                "chatReplyMaxChars": 5})");
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->chatMaxTokens, 16000);
    EXPECT_EQ(valid->voiceMaxTokens, 9000);
    EXPECT_EQ(valid->voiceReplyMaxChars, 12);
    EXPECT_EQ(valid->chatReplyMaxChars, 5);

    const auto high = read(R"({"chatMaxTokens": 1e300, "voiceMaxTokens": 18446744073709551615,
                               "voiceReplyMaxChars": 99999999, "chatReplyMaxChars": 5000000000,
                               "version": 1e300})");
    ASSERT_TRUE(high);
    constexpr int kIntMax = std::numeric_limits<int>::max();
    // Values past the largest int, 2147483647, stop there, while 99999999 fits and is kept. The
    // version is a 64-bit number and stops at its own, higher maximum.
    EXPECT_EQ(high->chatMaxTokens, kIntMax);
    EXPECT_EQ(high->voiceMaxTokens, kIntMax);
    EXPECT_EQ(high->voiceReplyMaxChars, 99999999);
    EXPECT_EQ(high->chatReplyMaxChars, kIntMax);
    EXPECT_EQ(high->version, std::numeric_limits<qint64>::max());
}

TEST(GameKnowledgeCurrent, adoptsOnlyValidHigherVersions) {
    KnowledgeScope scope;
    // Refused for its empty prompt block although 3 is above 1; the next record is valid but only
    // equals the version in use.
    EXPECT_FALSE(GameKnowledge::adoptIfNewer(*read(R"({"version": 3, "promptBlock": ""})")));
    EXPECT_FALSE(GameKnowledge::adoptIfNewer(*read(R"({"version": 1, "promptBlock": "같은 버전"})")));
    EXPECT_EQ(GameKnowledge::current()->version, 1);

    EXPECT_TRUE(GameKnowledge::adoptIfNewer(*read(R"({"version": 5, "promptBlock": "캐시"})")));
    const auto held = GameKnowledge::current();
    // Version 4 beats the built-in 1 but not the 5 adopted just before: the comparison is with the
    // record in use.
    EXPECT_FALSE(GameKnowledge::adoptIfNewer(*read(R"({"version": 4, "promptBlock": "원격"})")));
    EXPECT_EQ(GameKnowledge::current()->promptBlock, "캐시");

    EXPECT_TRUE(GameKnowledge::adoptIfNewer(*read(R"({"version": 6, "promptBlock": "더 새것"})")));
    EXPECT_EQ(held->promptBlock, "캐시");  // a record handed out stays intact after a replacement
}

TEST(GameKnowledgeTool, factsThenTipThenExtraKnowledge) {
    KnowledgeScope scope;
    const QString plain = gameKnowledgeToolResult();
    EXPECT_TRUE(plain.startsWith("# 유효 지역(존)"));
    EXPECT_TRUE(plain.contains("연습 사냥터 (Practice Field)"));
    EXPECT_TRUE(plain.contains("네온 폐허"));
    EXPECT_TRUE(plain.contains("- Scrap(초급 조립체): Lv1, HP90, ATK8, 어그로 7m."));
    EXPECT_TRUE(plain.contains("- 연습 사냥터(Practice Field): Scrap ×6(이 존 전용: HP300 · ATK3)"));
    EXPECT_TRUE(plain.contains("피트"));
    EXPECT_TRUE(plain.endsWith("물약 없이는 위험해."));
    EXPECT_TRUE(plain.contains("\n\n## 사냥 전략 팁\n"));

    GameKnowledge record = GameKnowledge::builtIn();
    record.version = 2;
    record.extraKnowledge = "보스 출현 시간은 매시 정각.";
    GameKnowledge::setCurrent(record);
    // Comparing with the whole earlier text shows that extra knowledge adds a blank line and
    // itself at the end and alters nothing before it.
    EXPECT_EQ(gameKnowledgeToolResult(), plain + "\n\n보스 출현 시간은 매시 정각.");
}

}  // namespace
}  // namespace companion
