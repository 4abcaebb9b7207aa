/*
 * Feeds raw assistant replies to parseVoiceCommand and parseAssistant and compares the outcome
 * with complete expected records. Two kinds of failure are kept apart: a reply that cannot be
 * understood still parses, giving an intent that carries an error line for the player, while a
 * value of the wrong JSON type makes the whole parse fail with an error naming its key.
 * parseAssistant adds a route on top, which decides whether the actions become intents or the
 * reply is spoken. The command cases come first, then the type errors, then the routes and the
 * shortening of spoken replies.
 */
#include "game_data/voice_command.h"
#include "services/voice/voice_assistant_reply.h"

#include <gtest/gtest.h>

#include <vector>

#include "intent_printers.h"

namespace {

using game::VoiceAction;
using game::VoiceAssistantResult;
using game::VoiceIntent;
using A = VoiceAction;

// These texts are compared with the parser's error lines character by character, so a change of
// wording there has to be repeated here.
const char* const kErrWhere =
    "어디로 이동할지 알아듣지 못했어요. \"안전지대\", \"강남\", \"왼쪽\"처럼 말해 주세요.";
const char* const kErrPotion = "어떤 물약인지 알아듣지 못했어요(체력/이동속도/공격속도/크리).";
const char* const kErrGear = "어떤 장비인지 알아듣지 못했어요(벡터/퀀텀/크롬 세트).";
const char* const kErrSlot = "어떤 장비를 벗을지 알아듣지 못했어요(무기/갑옷/장신구).";
const char* const kErrMode = "자동 전투 모드를 알아듣지 못했어요.";
const char* const kErrAutoPotion =
    "어떤 물약을 자동 사용할지 알아듣지 못했어요(체력/이동속도/공격속도/크리/전부).";
const char* const kErrMenu = "어떤 메뉴를 열지 알아듣지 못했어요.";
const char* const kErrCommand = "명령을 이해하지 못했어요. 다시 말해 주세요.";

// Builds the expected intent for an unusable command: one error line and the default in each other
// field, including the action. A say in the reply is therefore expected to be lost, as in the case
// where "dance" comes with one.
VoiceIntent unknown(const char* line) {
    return VoiceIntent{.errors = {QString::fromUtf8(line)}};
}

struct CommandCase {
    // Shown when a row fails, since the raw replies are long and some differ in a single value.
    const char* name;
    const char* raw;
    // What the player said, used as the second source for a place. If the reply's location is
    // missing or no known id, the place is sought in this text: location "강남" with "강남으로 가" gives
    // gangnam. A place found here also beats a direction in the reply. If neither a place nor a
    // direction is found, move ends in kErrWhere, while hunt goes on without a location.
    const char* utterance;
    // Intents in the order of the reply's actions, with values already normalised. Directions wrap
    // into 0 up to but not including 360: -90 becomes 270, 725 becomes 5 and -0.5 becomes 359.5.
    // Potion counts lose their fraction and are held between 1 and 99, so 2.9 gives 2, 0 gives 1
    // and 150 gives 99. Hunt percentages are not clamped; the text "-12" comes through as -12.
    std::vector<VoiceIntent> expected;
};

// Every action word with its keys, defaults and clamps, and the ways a reply can be unusable.
const std::vector<CommandCase>& commandCases() {
    // The first group covers finding the object: text around the braces is dropped, so an object
    // wrapped in an array is still read, and a reply without a usable object gives kErrCommand. In
    // an actions array, items that are no objects are skipped. If none remain, the top-level
    // object is read as the action instead: an empty array beside "volume_up" yields volumeUp,
    // while [1,2] with nothing beside it yields kErrCommand.
    static const std::vector<CommandCase> cases = {
        // Finding the JSON in the reply.
        {"prose around the object",
         R"(Sure! {"action":"stop","say":"멈출게요"} Anything else?)",
         "",
         {{.action = A::stop, .say = "멈출게요"}}},
        {"code fences",
         "```json\n{\"actions\":[{\"action\":\"close_ui\"}]}\n```",
         "",
         {{.action = A::closeUi}}},
        {"only } before {", R"(} no json here {)", "", {unknown(kErrCommand)}},
        {"no braces at all", "그냥 말이에요", "", {unknown(kErrCommand)}},
        {"broken JSON", R"({"action": })", "", {unknown(kErrCommand)}},
        {"empty reply", "", "", {unknown(kErrCommand)}},
        {"object cut out of an array",
         R"([{"action":"stop"}])",
         "",
         {{.action = A::stop, .say = "모든 자동 동작을 멈춥니다"}}},
        // The actions array.
        {"actions of other types are skipped",
         R"({"actions":[{"action":"stop"},5,"x",{"action":"mute"}]})",
         "",
         {{.action = A::stop, .say = "모든 자동 동작을 멈춥니다"}, {.action = A::muteToggle}}},
        {"actions without objects fall back to the top level",
         R"({"actions":[1,2]})",
         "",
         {unknown(kErrCommand)}},
        {"empty actions fall back to the top level",
         R"({"actions":[],"action":"volume_up"})",
         "",
         {{.action = A::volumeUp}}},
        {"actions not an array",
         R"({"actions":{"action":"stop"},"action":"volume_down"})",
         "",
         {{.action = A::volumeDown}}},
        {"order is kept",
         R"({"actions":[{"action":"equip","set":"s1"},{"action":"hunt","location":"banpo"}]})",
         "",
         {{.action = A::equip, .setId = "s1"}, {.action = A::hunt, .location = "banpo"}}},
        // move
        {"move to a place id",
         R"({"action":"move","location":"gangnam"})",
         "",
         {{.action = A::move, .location = "gangnam", .say = "강남(으)로 이동합니다"}}},
        {"move to a padded id",
         R"({"action":"move","location":" safe "})",
         "",
         {{.action = A::move, .location = "safe", .say = "안전지대(으)로 이동합니다"}}},
        {"move keeps the reply's say",
         R"({"action":"move","location":"banpo","say":"  반포로 가요 "})",
         "",
         {{.action = A::move, .location = "banpo", .say = "반포로 가요"}}},
        {"move to a misnamed place found in the utterance",
         R"({"action":"move","location":"강남"})",
         "강남으로 가",
         {{.action = A::move, .location = "gangnam", .say = "강남(으)로 이동합니다"}}},
        {"a place in the utterance beats a direction",
         R"({"action":"move","direction":90})",
         "강남역으로 가줘",
         {{.action = A::move, .location = "gangnam_station", .say = "강남역(으)로 이동합니다"}}},
        {"move -90 degrees",
         R"({"action":"move","direction":-90})",
         "저쪽으로",
         {{.action = A::move, .directionDeg = 270, .say = "그 방향으로 이동합니다"}}},
        {"move 725 degrees",
         R"({"action":"move","direction":725})",
         "",
         {{.action = A::move, .directionDeg = 5, .say = "그 방향으로 이동합니다"}}},
        {"move 360 degrees",
         R"({"action":"move","direction":360})",
         "",
         {{.action = A::move, .directionDeg = 0, .say = "그 방향으로 이동합니다"}}},
        {"move -720 degrees",
         R"({"action":"move","direction":-720})",
         "",
         {{.action = A::move, .directionDeg = 0, .say = "그 방향으로 이동합니다"}}},
        {"move fractional degrees",
         R"({"action":"move","direction":-0.5})",
         "",
         {{.action = A::move, .directionDeg = 359.5, .say = "그 방향으로 이동합니다"}}},
        {"move with an unknown place and no direction",
         R"({"action":"move","location":"moon"})",
         "달로 가",
         {unknown(kErrWhere)}},
        {"move with a null direction",
         R"({"action":"move","direction":null,"say":"가요"})",
         "",
         {unknown(kErrWhere)}},
        // hunt
        {"hunt with nothing named", R"({"action":"hunt"})", "사냥해", {{.action = A::hunt}}},
        {"hunt at a safe place keeps it",
         R"({"action":"hunt","location":"safe"})",
         "",
         {{.action = A::hunt, .location = "safe"}}},
        {"hunt percentages as number, real and text",
         R"({"action":"hunt","location":"practice","huntHpPotionPct":" 50 ","retreatHpPct":30.9,"monsters":["Scrap"],"retreatToSafeZone":true})",
         "",
         {{.action = A::hunt, .location = "practice", .huntHpPotionPct = 50, .retreatHpPct = 30}}},
        {"hunt percentages that are not integers",
         R"({"action":"hunt","huntHpPotionPct":"half","retreatHpPct":true,"monsters":5,"retreatToSafeZone":"yes"})",
         "",
         {{.action = A::hunt}}},
        {"hunt negative and signed text",
         R"({"action":"hunt","huntHpPotionPct":"-12","retreatHpPct":"+7"})",
         "",
         {{.action = A::hunt, .huntHpPotionPct = -12, .retreatHpPct = 7}}},
        {"hunt a location of another type",
         R"({"action":"hunt","location":5})",
         "관악산 가자",
         {{.action = A::hunt, .location = "kwanak_mountain"}}},
        // stop
        {"stop with its default say",
         R"({"action":" STOP "})",
         "",
         {{.action = A::stop, .say = "모든 자동 동작을 멈춥니다"}}},
        // potion
        {"potion count 150",
         R"({"action":"potion","potion":"hp","count":150})",
         "",
         {{.action = A::potion, .potionId = "potion_hp", .count = 99}}},
        {"potion count 0",
         R"({"action":"potion","potion":"run","count":0})",
         "",
         {{.action = A::potion, .potionId = "potion_run", .count = 1}}},
        {"potion count negative",
         R"({"action":"potion","potion":"crit","count":-4})",
         "",
         {{.action = A::potion, .potionId = "potion_crit", .count = 1}}},
        {"potion quantity without count",
         R"({"action":"potion","potion":" AtkSpeed ","quantity":3})",
         "",
         {{.action = A::potion, .potionId = "potion_atkspeed", .count = 3}}},
        {"potion count wins over quantity",
         R"({"action":"potion","potion":"hp","count":4,"quantity":9})",
         "",
         {{.action = A::potion, .potionId = "potion_hp", .count = 4}}},
        {"potion null count uses quantity",
         R"({"action":"potion","potion":"hp","count":null,"quantity":5})",
         "",
         {{.action = A::potion, .potionId = "potion_hp", .count = 5}}},
        {"potion count 2.9",
         R"({"action":"potion","potion":"hp","count":2.9})",
         "",
         {{.action = A::potion, .potionId = "potion_hp", .count = 2}}},
        {"potion huge count",
         R"({"action":"potion","potion":"hp","count":1e300})",
         "",
         {{.action = A::potion, .potionId = "potion_hp", .count = 99}}},
        {"potion without count",
         R"({"action":"potion","potion":"hp","say":"마실게요"})",
         "",
         {{.action = A::potion, .potionId = "potion_hp", .count = 1, .say = "마실게요"}}},
        {"potion of an unknown kind",
         R"({"action":"potion","potion":"mana","count":3})",
         "",
         {unknown(kErrPotion)}},
        {"potion without a kind", R"({"action":"potion"})", "", {unknown(kErrPotion)}},
        // equip
        {"equip a set in capitals with a blank",
         R"({"action":"equip","set":"S2 "})",
         "",
         {{.action = A::equip, .setId = "s2"}}},
        {"equip one piece after an unknown set",
         R"({"action":"equip","set":"s9","gear":" s1_weapon "})",
         "",
         {{.action = A::equip, .gearId = "s1_weapon"}}},
        {"equip a set beats a piece",
         R"({"action":"equip","set":"s3","gear":"s1_armor"})",
         "",
         {{.action = A::equip, .setId = "s3"}}},
        {"equip a piece id in capitals", R"({"action":"equip","gear":"S1_WEAPON"})", "", {unknown(kErrGear)}},
        {"equip nothing", R"({"action":"equip"})", "", {unknown(kErrGear)}},
        // unequip, auto combat, open menu
        {"unequip a slot",
         R"({"action":"unequip","slot":" Weapon"})",
         "",
         {{.action = A::unequip, .slot = "weapon"}}},
        {"unequip an unknown slot", R"({"action":"unequip","slot":"legs"})", "", {unknown(kErrSlot)}},
        {"auto combat mode",
         R"({"action":"Auto_Combat","mode":"AUTO_HUNT"})",
         "",
         {{.action = A::autoCombat, .mode = "auto_hunt"}}},
        {"auto combat unknown mode", R"({"action":"auto_combat","mode":"on"})", "", {unknown(kErrMode)}},
        {"auto combat without mode", R"({"action":"auto_combat","say":"켤게요"})", "", {unknown(kErrMode)}},
        {"open a menu",
         R"({"action":"open_menu","target":"Map"})",
         "",
         {{.action = A::openMenu, .menuTarget = "map"}}},
        {"open an unknown menu", R"({"action":"open_menu","target":"shop"})", "", {unknown(kErrMenu)}},
        {"open a menu without target", R"({"action":"open_menu"})", "", {unknown(kErrMenu)}},
        // auto potion
        {"auto potion keys in one text",
         R"({"action":"auto_potion","potions":" hp , RUN ,"})",
         "",
         {{.action = A::autoPotion, .potions = {"hp", "run"}}}},
        {"auto potion drops blanks and non-texts",
         R"({"action":"auto_potion","potions":[""," Crit ",3,null,"all"]})",
         "",
         {{.action = A::autoPotion, .potions = {"crit", "all"}}}},
        {"auto potion keeps unknown words",
         R"({"action":"auto_potion","potions":["mana"]})",
         "",
         {{.action = A::autoPotion, .potions = {"mana"}}}},
        {"auto potion switched off",
         R"({"action":"auto_potion","potions":["hp"],"enable":false})",
         "",
         {{.action = A::autoPotion, .potions = {"hp"}, .enable = false}}},
        {"auto potion with enable as a text",
         R"({"action":"auto_potion","potions":["hp"],"enable":"false"})",
         "",
         {{.action = A::autoPotion, .potions = {"hp"}, .enable = true}}},
        {"auto potion with an empty list",
         R"({"action":"auto_potion","potions":[]})",
         "",
         {unknown(kErrAutoPotion)}},
        {"auto potion with a number",
         R"({"action":"auto_potion","potions":5})",
         "",
         {unknown(kErrAutoPotion)}},
        // The words that only the parser knows.
        {"close_menu in mixed case",
         R"({"action":"Close_Menu","say":"닫을게요"})",
         "",
         {{.action = A::closeUi, .say = "닫을게요"}}},
        {"volume down", R"({"action":"volume_down"})", "", {{.action = A::volumeDown}}},
        {"mute", R"({"action":"mute"})", "", {{.action = A::muteToggle}}},
        {"mute_toggle", R"({"action":"mute_toggle"})", "", {{.action = A::muteToggle}}},
        // Unknown words.
        {"unknown drops its say", R"({"action":"dance","say":"춤출게요"})", "", {unknown(kErrCommand)}},
        {"explicit unknown", R"({"action":"unknown"})", "", {unknown(kErrCommand)}},
        {"no action word", R"({"say":"네"})", "", {unknown(kErrCommand)}},
        {"null action word", R"({"action":null})", "", {unknown(kErrCommand)}},
    };
    // The table is a function-local static, so it is built once, on the first call, and the
    // returned reference stays valid for the callers.
    return cases;
}

// Even the unusable replies in the table must report ok(), because their problem travels inside
// the intent as an error line. Comparing whole vectors also catches an extra intent, a lost one or
// a field that was set without need.
TEST(VoiceCommand, repliesBecomeIntents) {
    for (const CommandCase& c : commandCases()) {
        const auto intents =
            game::parseVoiceCommand(QString::fromUtf8(c.raw), QString::fromUtf8(c.utterance));
        // Has to come before the dereference below, since a failed result holds no intents. It
        // ends the test at once, so later rows are not reached after such a failure.
        ASSERT_TRUE(intents.ok()) << c.name << ": " << intents.error().message().toStdString();
        EXPECT_EQ(*intents, c.expected) << c.name;
    }
}

// Separates a wrong type from an unknown value: potion "mana" is a text and gives an intent with
// kErrPotion, while potion 1 is a number and fails the parse with the key "potion".
TEST(VoiceCommand, wrongTypesGiveAnErrorNamingTheKey) {
    struct Case {
        const char* raw;
        const char* key;
    };
    // Strictness differs by key. A count given as the text "3" is an error, although hunt
    // percentages accept " 50 " and auto potion ignores an enable given as text. The say is
    // checked even for an action word that is not known, as the "dance" row shows. Null is no
    // wrong type: a null count falls through to quantity, and a null action counts as unknown.
    const Case cases[] = {
        {R"({"action":5})", "action"},
        {R"({"action":"stop","say":3})", "say"},
        {R"({"action":"dance","say":[]})", "say"},
        {R"({"action":"move","direction":"left"})", "direction"},
        {R"({"action":"potion","potion":"hp","count":"3"})", "count"},
        {R"({"action":"potion","potion":"hp","quantity":"3"})", "quantity"},
        {R"({"action":"potion","potion":1})", "potion"},
        {R"({"action":"equip","set":1})", "set"},
        {R"({"action":"equip","gear":["s1_weapon"]})", "gear"},
        {R"({"action":"unequip","slot":{}})", "slot"},
        {R"({"action":"auto_combat","mode":true})", "mode"},
        {R"({"action":"open_menu","target":1})", "target"},
        // One bad action fails the whole reply rather than dropping a step of the command.
        {R"({"actions":[{"action":"stop"},{"action":"potion","potion":"hp","count":"x"}]})", "count"},
    };
    for (const Case& c : cases) {
        const auto intents = game::parseVoiceCommand(QString::fromUtf8(c.raw), QString());
        ASSERT_FALSE(intents.ok()) << c.raw;
        EXPECT_EQ(intents.error().key, c.key) << c.raw;
        // Puts a route in front by replacing the opening brace, so {"action":5} becomes
        // {"route":"command","action":5}. This relies on each raw text starting with the brace and
        // holding at least one key; a leading blank or an empty object would give broken JSON.
        const auto assistant =
            game::parseAssistant(QString::fromUtf8(c.raw).replace(0, 1, R"({"route":"command",)"), QString());
        ASSERT_FALSE(assistant.ok()) << c.raw;
        EXPECT_EQ(assistant.error().key, c.key) << c.raw;
    }
}

// A row for parseAssistant, which is called with an empty utterance here, so a place can come only
// from the reply. An expected value of {} is a default result: no route was recognised and the
// actions were dropped.
struct AssistantCase {
    const char* name;
    const char* raw;
    VoiceAssistantResult expected;
};

TEST(VoiceAssistant, routesAndReplies) {
    // The reply is empty because a command result does not take over the reply text; the row with
    // "reply":"x" checks this.
    const auto command = [](std::vector<VoiceIntent> intents) {
        return VoiceAssistantResult{"command", std::move(intents), ""};
    };
    const VoiceIntent stop{.action = A::stop, .say = "모든 자동 동작을 멈춥니다"};
    // The route is trimmed and lower-cased before it is compared, so "CHAT " and " Command" both
    // count. A missing or null route becomes a command when there are actions, but an empty text
    // is a route word that matches nothing and gives the default result, even with a stop action
    // beside it. A command route without actions is still a command and carries the kErrCommand
    // intent.
    const AssistantCase cases[] = {
        {"chat reply is trimmed",
         R"({"route":"CHAT ","reply":"  안녕하세요!  "})",
         {"chat", {}, "안녕하세요!"}},
        {"explain without reply", R"({"route":"explain"})", {"explain", {}, ""}},
        {"chat ignores actions",
         R"({"route":"chat","reply":"네","actions":[{"action":"stop"}]})",
         {"chat", {}, "네"}},
        {"actions without route", R"(ok {"actions":[{"action":"stop"}]})", command({stop})},
        {"null route with actions", R"({"route":null,"actions":[{"action":"stop"}]})", command({stop})},
        {"command route", R"({"route":" Command","actions":[{"action":"stop"}],"reply":"x"})",
         command({stop})},
        {"command route without actions", R"({"route":"command"})", command({unknown(kErrCommand)})},
        {"unknown route with empty actions", R"({"route":"unknown","actions":[]})", {}},
        {"unknown route without actions", R"({"route":"unknown","reply":"x"})", {}},
        {"another route word", R"({"route":"dance","actions":[{"action":"stop"}]})", {}},
        {"empty route", R"({"route":"","actions":[{"action":"stop"}]})", {}},
        {"no JSON", "모르겠어요", {}},
        {"an array", R"([1,2])", {}},
    };
    for (const AssistantCase& c : cases) {
        const auto result = game::parseAssistant(QString::fromUtf8(c.raw), QString());
        ASSERT_TRUE(result.ok()) << c.name << ": " << result.error().message().toStdString();
        EXPECT_EQ(*result, c.expected) << c.name;
    }
}

TEST(VoiceAssistant, spokenRepliesGoThroughTheShortener) {
    const auto shorten = [](const QString& reply) { return reply.left(3); };
    const auto result =
        game::parseAssistant(R"({"route":"explain","reply":"긴 설명입니다"})", QString(), shorten);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->reply, QString::fromUtf8("긴 설"));
}

TEST(VoiceAssistant, aSpokenReplyIsShortenedToOneSentenceByDefault) {
    // The reply has three sentences and bold marks. The marks have to go and only the first
    // sentence may stay, so the level range and the advice about potions are cut.
    const auto result = game::parseAssistant(
        R"({"route":"explain","reply":"**관악**은 중급 사냥터야. 몬스터 레벨은 20부터 30까지야. 물약을 챙겨 가."})", QString());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->reply, QString::fromUtf8("관악은 중급 사냥터야."));
}

TEST(VoiceAssistant, wrongTypesOfRouteAndReply) {
    // A route of the wrong type is an error even when usable actions stand beside it, unlike a
    // null route, which falls back to the command. For a chat, the reply itself has to be a text,
    // so the object in the last row fails.
    for (const char* raw : {R"({"route":5})", R"({"route":["chat"],"actions":[{"action":"stop"}]})",
                            R"({"route":"chat","reply":{"text":"hi"}})"}) {
        const auto result = game::parseAssistant(QString::fromUtf8(raw), QString());
        ASSERT_FALSE(result.ok()) << raw;
        // Only the presence of a message is checked here, so its wording can change without
        // touching this test.
        EXPECT_FALSE(result.error().message().isEmpty());
    }
    // The reply of a command route is never read.
    EXPECT_TRUE(game::parseAssistant(R"({"route":"command","action":"stop","reply":5})", QString()).ok());
}

}  // namespace
