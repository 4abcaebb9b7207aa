/*
 * Checks the system prompt for voice commands against the parsers that read the model's answers.
 * The first test cuts the prompt into pairs of utterance and JSON, sends each pair through
 * parseVoiceCommand and parseAssistant, and compares the intents with a hand-written table kept in
 * the prompt's order. The other tests look for fixed passages, the landmark block and the menu
 * targets in the rules, and check that the detail prompt holds those rules word for word inside
 * its own frame.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "base/json.h"
#include "game_data/landmark_catalog.h"
#include "game_data/voice_command.h"
#include "intent_printers.h"
#include "services/voice/voice_assistant_reply.h"

namespace {

using game::VoiceIntent;
using A = game::VoiceAction;

struct PromptExample {
    QString utterance;
    QString json;
};

/// The examples as the model reads them: an utterance line followed by its JSON line.
std::vector<PromptExample> examplesIn(const QString& prompt) {
    std::vector<PromptExample> examples;
    const QStringList lines = prompt.split(u'\n');
    const QString userPrefix = QString::fromUtf8("사용자: ");
    // Stopping one line early keeps lines[i + 1] in range, so an utterance on the very last line
    // gives no example. An empty prompt splits into one empty string, and the loop then never
    // runs.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith(userPrefix))
            examples.push_back({lines[i].mid(userPrefix.size()), lines[i + 1]});
    return examples;
}

TEST(VoicePrompt, examplesParseBackToTheIntentsTheyIllustrate) {
    const auto huntGangnam = VoiceIntent{.action = A::hunt, .location = "gangnam"};
    const auto autoPotion = [](const char* key) {
        return VoiceIntent{.action = A::autoPotion, .potions = {key}};
    };
    const auto menu = [](const char* target) {
        return VoiceIntent{.action = A::openMenu, .menuTarget = target};
    };
    const auto move = [](double degrees) { return VoiceIntent{.action = A::move, .directionDeg = degrees}; };
    // Row i belongs to example i of the prompt, and a row lists its intents in the order the
    // parser returns them. The first row, for instance, expects equipping s3 and then hunting at
    // the practice place. An example added to the prompt needs a row at the same position here.
    const std::vector<std::vector<VoiceIntent>> expected = {
        {{.action = A::equip, .setId = "s3"}, {.action = A::hunt, .location = "practice"}},
        {{.action = A::potion, .potionId = "potion_hp"}, huntGangnam},
        {{.action = A::move, .location = "safe"}},
        {move(270)},
        {move(150)},
        {move(135)},
        {{.action = A::hunt, .location = "gangdong_flower_garden", .retreatHpPct = 30}},
        {{.action = A::stop}},
        {menu("menu")},
        {{.action = A::closeUi}},
        {{.action = A::closeUi}},
        {menu("groupchat")},
        {menu("inventory")},
        {menu("potion")},
        {menu("map")},
        {menu("potionbar")},
        {{.action = A::equip, .setId = "s2"}},
        {{.action = A::autoCombat, .mode = "auto_hunt"}},
        {autoPotion("all")},
        {autoPotion("hp")},
        {autoPotion("atkspeed")},
    };
    const auto examples = examplesIn(game::voiceIntentSystemPrompt());
    // This has to stop the test rather than just record a failure, because the loop below uses the
    // same index for both lists.
    ASSERT_EQ(examples.size(), expected.size());
    for (std::size_t i = 0; i < examples.size(); ++i) {
        const auto& example = examples[i];
        const auto intents = game::parseVoiceCommand(example.json, example.utterance);
        ASSERT_TRUE(intents.ok()) << example.json.toStdString();
        ASSERT_EQ(intents->size(), expected[i].size()) << example.json.toStdString();
        for (std::size_t k = 0; k < expected[i].size(); ++k) {
            VoiceIntent got = (*intents)[k];
            got.say.clear();  // the actions are what an example illustrates; stop gets a default say
            EXPECT_EQ(got, expected[i][k]) << example.utterance.toStdString();
        }
        // Every example shows the summary beside the actions.
        const auto json = base::json::parse(example.json.toUtf8());
        ASSERT_TRUE(json);
        // The summary is read from the raw JSON because a parsed stop intent gets a default say,
        // which would hide an example that lacks one.
        EXPECT_FALSE(base::json::readString(*json, "say").value_or("").empty()) << example.json.toStdString();
        // Through the classifier too: an example without a route is a command.
        const auto routed = game::parseAssistant(example.json, example.utterance);
        ASSERT_TRUE(routed.ok());
        EXPECT_EQ(routed->route, QStringLiteral("command"));
        // Compared with the untouched parser result, say included; the clearing above worked on a
        // copy.
        EXPECT_EQ(routed->intents, *intents);
    }
}

TEST(VoicePrompt, rulesCarryThePlacesAndVocabulary) {
    const QString rules = game::voiceIntentSystemPrompt();
    // Joining heading and block into one string also pins their order: the landmark block must
    // start right on the line after its heading.
    EXPECT_TRUE(rules.contains(QString::fromUtf8("[위치 목록] id | 한글명 | 종류 | (등장 몬스터) | 별칭\n") +
                               game::landmarkIntentBlock()));
    EXPECT_TRUE(
        rules.contains(QString::fromUtf8("[archetype 목록] (monsters 에 사용): Crusher, Pulse, Skitter,")));
    // The list of archetypes is checked at its start and at its end, so a change in the middle
    // does not fail here.
    EXPECT_TRUE(rules.contains(QStringLiteral("Slim, Warden, Gemma\n")));
    EXPECT_TRUE(rules.contains(QString::fromUtf8(
        "\n[장비 세트] (set 에 사용 — 무기+갑옷+장신구 3부위 동시 착용): s1(벡터(공격형), 풀세트 ATK+30) / "
        "s2(퀀텀(체력형), 풀세트 HP+300) / s3(크롬(균형형), 풀세트 ATK+15·HP+150)\n")));
    EXPECT_TRUE(rules.contains(QString::fromUtf8(
        "\n[장비 단품 id] (gear 에 사용 — 한 부위만): s1_weapon(벡터 블레이드), s1_armor(벡터 프레임), ")));
    EXPECT_TRUE(rules.contains(QString::fromUtf8("s3_accessory(크롬 코어)\n")));
    for (const char* target : game::kMenuTargets)
        EXPECT_TRUE(rules.contains(QString::fromUtf8(target))) << target;
}

TEST(VoicePrompt, detailPromptFramesTheRules) {
    const QString detail = game::voiceCommandDetailPrompt();
    const QString heading = QString::fromUtf8("[명령 규칙] actions·say 작성법");
    const qsizetype at = detail.indexOf(heading);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(detail.contains(QStringLiteral("\"route\":\"command\"")));
    EXPECT_TRUE(detail.contains(QStringLiteral("\"reply\":\"\"")));
    // Searching for the complete rules text proves that it is embedded unchanged. If it were
    // missing, indexOf would give -1, which fails the comparison below since at is 0 or more.
    const qsizetype rulesAt = detail.indexOf(game::voiceIntentSystemPrompt());
    EXPECT_GT(rulesAt, at);
    // A frame line closes the section.
    const QString after = detail.mid(rulesAt + game::voiceIntentSystemPrompt().size()).trimmed();
    EXPECT_FALSE(after.isEmpty());
    // U+2550 is the double horizontal box-drawing character; trimmed() above removes the line
    // breaks that would otherwise come before it.
    EXPECT_TRUE(after.startsWith(QChar(0x2550)));
}

}  // namespace
