// The town characters' rules apart from their widgets: which quests a character lists and recommends,
// when a quest can be turned in, what refusals say, how a typed exchange quantity reads, and the
// mission's operations.
#include <gtest/gtest.h>

#include <climits>

#include "features/game/sheets/exchange_rules.h"
#include "features/game/sheets/mission_progress.h"
#include "features/game/sheets/quest_board.h"

namespace {

using namespace sheets;
using l10n::Lang;

// The single required item is one broken battery in each quest built here. `requires_` is empty
// unless given, and giver 0 means a quest that any character lists.
zone::QuestWire quest(const char* id, int minLevel, int giver = 0, QList<zone::QuestItemWire> requires_ = {}) {
    zone::QuestWire q;
    q.id = QString::fromUtf8(id);
    q.minLevel = minLevel;
    q.reqItem = QStringLiteral("material_broken_battery");
    q.reqCount = 1;
    q.rewardItem = QStringLiteral("potion_hp");
    q.rewardCount = 5;
    q.requires_ = std::move(requires_);
    q.giverKind = giver;
    return q;
}

QStringList ids(const QList<zone::QuestWire>& list) {
    QStringList out;
    for (const auto& q : list) out << q.id;
    return out;
}

// The list is captured by value, so the returned test stays valid after the temporary list passed
// by a caller is gone.
quest_board::DoneTest doneAmong(QStringList done) {
    return [done](const QString& id) { return done.contains(id); };
}

TEST(QuestBoard, listsTheCharactersOwnQuestsAndThoseForEveryoneInCodeUnitOrder) {
    // Shuffled on purpose for the order check, with givers 0, 3, 5 and 6 mixed.
    const QList<zone::QuestWire> server{
        quest("quest_skill_3", 40, 6), quest("quest_chrome", 10, 3), quest("quest_2", 3), quest("quest_skill_1", 8, 5),
        quest("quest_10", 1),          quest("quest_1", 1),          quest("quest_4", 6), quest("quest_skill_2", 32, 6),
        quest("quest_3", 5)};
    // Character 6 gets the five quests with giver 0 and its own two. "quest_10" stands before
    // "quest_2" because '1' sorts before '2'; numbers are not read as numbers. The level plays no
    // part: the quest for level 40 is listed too.
    EXPECT_EQ(ids(quest_board::questsFor(server, 6)),
              (QStringList{"quest_1", "quest_10", "quest_2", "quest_3", "quest_4", "quest_skill_2", "quest_skill_3"}));
    EXPECT_EQ(ids(quest_board::questsFor(server, 3)),
              (QStringList{"quest_1", "quest_10", "quest_2", "quest_3", "quest_4", "quest_chrome"}));
    EXPECT_EQ(ids(quest_board::questsFor(server, 1)), (QStringList{"quest_1", "quest_10", "quest_2", "quest_3", "quest_4"}));
}

TEST(QuestBoard, recommendsTheFirstOpenQuestWithinReachAndSaysWhyThereIsNone) {
    const QList<zone::QuestWire> list{quest("quest_1", 1), quest("quest_2", 3), quest("quest_3", 5)};
    struct Case {
        const char* name;
        QList<zone::QuestWire> list;
        int level;
        QStringList done;
        const char* recommended;  // "" for none
        const char* guide;
    };
    // At level 5 with quest_1 done, quest_2 (level 3) comes before quest_3. At level 2 both are
    // out of reach, so the line speaks of the level. An empty list must say nothing at all,
    // although "every quest is done" would formally hold for it.
    const Case cases[] = {
        {"first open", list, 5, {"quest_1"}, "quest_2", "Current quest: Collect Scrap Parts"},
        {"every open quest above the level", list, 2, {"quest_1"}, "",
         "Your level is still too low. Come back after growing a bit more."},
        {"everything done", list, 9, {"quest_1", "quest_2", "quest_3"}, "", "You've completed every quest. Thank you!"},
        {"an empty list", {}, 9, {}, "", ""},
    };
    for (const Case& c : cases) {
        const auto recommended = quest_board::recommended(c.list, c.level, doneAmong(c.done));
        // No recommendation is compared as an empty string, which Qt treats as equal to the null
        // `QString` used here.
        EXPECT_EQ(recommended ? recommended->id : QString(), QString::fromUtf8(c.recommended)) << c.name;
        EXPECT_EQ(quest_board::guideLine(c.list, recommended, doneAmong(c.done), Lang::En), QString::fromUtf8(c.guide))
            << c.name;
    }
    EXPECT_EQ(quest_board::guideLine(list, list[0], doneAmong({}), Lang::Zh), QStringLiteral("当前任务：回收破损电池"));
}

TEST(QuestBoard, aQuestCanBeTurnedInWithEveryItemAtItsLevelOnce) {
    zone::InventoryState inventory;
    inventory.ready = true;
    inventory.hpPotions = 10;
    inventory.materials.set(QStringLiteral("material_scrap_part"), 5);
    // Both items of the list are needed. Potions are counted from `hpPotions`, not from the
    // materials, and the battery set by `quest` is ignored once a list is given: the inventory
    // holds none, yet the first case can be completed.
    const zone::QuestWire q = quest("quest_x", 5, 0, {{"material_scrap_part", 5}, {"potion_hp", 10}});
    struct Case {
        const char* name;
        int level;
        int scrap;
        bool done;
        quest_board::RowState expected;
    };
    // Each row changes one thing from the first: 4 scrap of 5, level 4 of 5, or already done. A
    // done quest cannot be turned in again even with all items held, and it stays done at level 1,
    // where `levelOk` is false.
    const Case cases[] = {
        {"all held", 5, 5, false, {false, true, true}},
        {"one short", 5, 4, false, {false, true, false}},
        {"level too low", 4, 5, false, {false, false, false}},
        {"done, even below its level now", 1, 5, true, {true, false, false}},
    };
    // Works on a copy of the inventory, so the scrap count of one case does not leak into the next
    // or into the check after the loop.
    for (const Case& c : cases) {
        zone::InventoryState inv = inventory;
        inv.materials.set(QStringLiteral("material_scrap_part"), c.scrap);
        const auto state = quest_board::rowState(q, c.level, inv, doneAmong(c.done ? QStringList{"quest_x"} : QStringList{}));
        EXPECT_EQ(state.done, c.expected.done) << c.name;
        EXPECT_EQ(state.levelOk, c.expected.levelOk) << c.name;
        EXPECT_EQ(state.canComplete, c.expected.canComplete) << c.name;
    }
    // Without a list of required items, the single required item counts.
    EXPECT_FALSE(quest_board::rowState(quest("quest_y", 1), 1, inventory, doneAmong({})).canComplete);
}

TEST(QuestBoard, refusalsHaveTheirOwnTextsAndAnyOtherWordAGenericOne) {
    // The last three words get the generic text. That includes "ok", so the function must be asked
    // only about refusals: for a success it would report a failure.
    const std::tuple<const char*, Lang, const char*> cases[] = {
        {"need_item", Lang::En, "Not enough materials."},
        {"low_level", Lang::Ko, "레벨이 부족합니다."},
        {"done", Lang::Ja, "すでに完了したクエストです。"},
        {"trading", Lang::Zh, "交易中无法完成任务。"},
        {"wrong_npc", Lang::En, "Take this quest to Pete."},
        {"npc_far", Lang::En, "Get closer to Pete to turn it in."},
        {"save_failed", Lang::En, "Saving failed. Please try again."},
        {"not_learned", Lang::En, "Protocol not learned yet"},
        {"need_skill_choice", Lang::Ko, "아직 배우지 않은 프로토콜입니다"},
        {"skill_learned", Lang::En, "Couldn't complete the quest."},
        {"bad_skill_choice", Lang::En, "Couldn't complete the quest."},
        {"ok", Lang::Zh, "无法完成任务。"},
    };
    for (const auto& [word, lang, text] : cases)
        EXPECT_EQ(quest_board::reasonText(QString::fromLatin1(word), lang), QString::fromUtf8(text)) << word;
}

TEST(ExchangeRules, typedQuantitiesAreClampedAndNeverOverflow) {
    struct Case {
        const char* text;
        int maxTimes;
        int expected;
    };
    // 2147483648 is one above `INT_MAX` and has to stop at the limit instead of wrapping, while
    // 214748364, one digit shorter, must pass unclamped. A sign or a space makes the whole text
    // read as 0; "3 " does not count as 3.
    const Case cases[] = {
        {"1", 4, 1},
        {"", 4, 0},
        {"0", 4, 0},
        {"999", 4, 4},
        {"0004", 9, 4},
        {"99999999999999999999999999999999", 7, 7},
        {"2147483648", INT_MAX, INT_MAX},
        {"2147483647", INT_MAX, INT_MAX},
        {"214748364", INT_MAX, 214748364},
        {"-3", 4, 0},
        {"+3", 4, 0},
        {"3 ", 4, 0},
        {"٣", 4, 0},  // a digit of another script is not typed through the field and reads as nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(exchange_rules::typedQuantity(QString::fromUtf8(c.text), c.maxTimes), c.expected) << c.text;
}

TEST(ExchangeRules, maxTimesAndPresetsFollowTheInputsHeld) {
    // Whole exchanges only: 7 held at 3 each gives 2, with 1 left over. A price of 0 must give 0
    // instead of dividing, and a negative stock gives 0, not a negative count.
    EXPECT_EQ(exchange_rules::maxTimes(7, 3), 2);
    EXPECT_EQ(exchange_rules::maxTimes(7, 8), 0);
    EXPECT_EQ(exchange_rules::maxTimes(7, 0), 0);
    EXPECT_EQ(exchange_rules::maxTimes(-5, 2), 0);
    // A preset is offered from its own number on: 99 still stops at 50, 100 adds the last one, and
    // 5000 adds no more.
    const std::pair<int, QList<int>> presets[] = {{2, {}}, {10, {10}}, {99, {10, 50}}, {100, {10, 50, 100}}, {5000, {10, 50, 100}}};
    for (const auto& [times, expected] : presets) EXPECT_EQ(exchange_rules::numberedPresets(times), expected) << times;
}

TEST(ExchangeRules, theServerListReplacesTheBuiltInRecipesWhole) {
    // An empty server list is the signal to use the built-in recipes, so the server cannot use it
    // to offer nothing.
    EXPECT_EQ(exchange_rules::recipesToShow({}).size(), 8);
    EXPECT_EQ(exchange_rules::recipesToShow({}).first().id, QStringLiteral("battery_crate"));
    // One recipe is enough to replace all eight; the two lists are not merged.
    const QList<zone::NpcExchangeWire> server{{"e1", "material_npu_chip", 1, "potion_hp", 2}};
    EXPECT_EQ(exchange_rules::recipesToShow(server), server);
}

TEST(ExchangeRules, resultMessages) {
    struct Case {
        zone::ExchangeEvent event;
        Lang lang;
        std::optional<const char*> text;
    };
    // A success for 0 or 1 times needs no message; from 2 on the count is named. The word "ok"
    // alone does not decide: with 2 as the first value it reads as unavailable, and a word without
    // its own text, like "busy", does the same.
    const Case cases[] = {
        {{1, "ok", 1}, Lang::En, std::nullopt},
        {{1, "ok", 0}, Lang::En, std::nullopt},
        {{1, "ok", 3}, Lang::En, "Exchanged 3×"},
        {{1, "ok", 12}, Lang::Ko, "12회 교환했어요"},
        {{1, "ok", 2}, Lang::Zh, "已兑换 2 次"},
        {{0, "need_item", 0}, Lang::Ja, "素材が足りません"},
        {{0, "trading", 0}, Lang::En, "Can't exchange while trading"},
        {{2, "ok", 0}, Lang::En, "Exchange unavailable right now"},
        {{0, "busy", 0}, Lang::Ko, "지금은 교환할 수 없어요"},
    };
    for (const Case& c : cases) {
        const auto text = exchange_rules::resultMessage(c.event, c.lang);
        // Stops the test on a mismatch, because the comparison below reads the expected text
        // whenever a message was returned.
        ASSERT_EQ(text.has_value(), c.text.has_value()) << c.event.code.toStdString() << c.event.times;
        if (text) {
            EXPECT_EQ(*text, QString::fromUtf8(*c.text));
        }
    }
}

TEST(MissionProgress, operationsFollowLevelSpentPointsAndSkillQuests) {
    // A single point in one stat is enough to count as spent.
    zone::LvUpPointsEvent spent;
    spent.defSpent = 1;
    // Empty braces leave all fields at their defaults: an event that has arrived but shows no
    // spending, unlike the missing event in the first case.
    const zone::LvUpPointsEvent unspent{};
    struct Case {
        const char* name;
        int level;
        std::optional<zone::LvUpPointsEvent> points;
        QStringList done;
        bool op1Done;
        const char* op1;
        bool op2Done;
        const char* op2;
    };
    // The second operation needs level 128 and spent points together, so "128/128" can stand
    // beside not done. The shown level is held between 0 and 128: 200 reads as 128, -4 as 0. For
    // the first operation only the three skill quests count; adding quest_1 still gives 3/3.
    const Case cases[] = {
        {"no points event yet at 128", 128, std::nullopt, {}, false, "0/3", false, "128/128"},
        {"200 with points spent", 200, spent, {}, false, "0/3", true, "128/128"},
        {"200 without points spent", 200, unspent, {}, false, "0/3", false, "128/128"},
        {"level 0", 0, spent, {}, false, "0/3", false, "0/128"},
        {"level below 0", -4, spent, {}, false, "0/3", false, "0/128"},
        {"two skill quests", 40, spent, {"quest_skill_1", "quest_skill_3"}, false, "2/3", false, "40/128"},
        {"all three skill quests", 40, spent, {"quest_skill_1", "quest_skill_2", "quest_skill_3", "quest_1"}, true, "3/3",
         false, "40/128"},
    };
    for (const Case& c : cases) {
        const MissionProgress p = missionProgress(c.level, c.points, [&](const QString& id) { return c.done.contains(id); });
        EXPECT_EQ(p.operations[0].done, c.op1Done) << c.name;
        EXPECT_EQ(p.operations[0].progress, QString::fromLatin1(c.op1)) << c.name;
        EXPECT_EQ(p.operations[1].done, c.op2Done) << c.name;
        EXPECT_EQ(p.operations[1].progress, QString::fromLatin1(c.op2)) << c.name;
        // The third operation stays open and shows no progress text in each case, even with all
        // skill quests done or the level reached.
        EXPECT_FALSE(p.operations[2].done) << c.name;
        EXPECT_FALSE(p.operations[2].progress.has_value()) << c.name;
    }
}

}  // namespace
