/*
 * Works out what a quest list shows from plain values, without keeping any state between calls.
 * questsFor filters and sorts the quests, recommended takes the first suitable one from such a
 * list, and guideLine puts that choice, or its absence, into words. rowState judges a single quest
 * against level and inventory. Whether a quest is done is asked through the caller's test, so the
 * answers are only as current as that test and the inventory passed in.
 */
#include "features/game/sheets/quest_board.h"

#include <algorithm>

#include "features/game/sheets/town_npc_texts.h"
#include "game_data/quest_catalog.h"

namespace sheets::quest_board {

using l10n::LocalizedText;

// A giverKind of 0 means every character. For catalogId 7 the kinds 0 and 7 stay and 3 is dropped.
// Ids sort as text, so "q10" comes before "q2", and the stable sort keeps equal ids in their
// incoming order.
QList<zone::QuestWire> questsFor(const QList<zone::QuestWire>& quests, int catalogId) {
    QList<zone::QuestWire> list;
    for (const zone::QuestWire& q : quests)
        if (q.giverKind == 0 || q.giverKind == catalogId) list.append(q);
    // QString's operator< compares UTF-16 code units, as the list is meant to be ordered.
    std::stable_sort(list.begin(), list.end(),
                     [](const zone::QuestWire& a, const zone::QuestWire& b) { return a.id < b.id; });
    return list;
}

// Potions have their own counters, so their ids are tested before the lookup in the materials. A
// new potion with its own counter needs a line here.
int ownedOf(const zone::InventoryState& inventory, const QString& itemId) {
    if (itemId == QLatin1String("potion_hp")) return inventory.hpPotions;
    if (itemId == QLatin1String("potion_run")) return inventory.runPotions;
    if (itemId == QLatin1String("potion_atkspeed")) return inventory.aspdPotions;
    if (itemId == QLatin1String("potion_crit")) return inventory.critPotions;
    return inventory.materials.count(itemId);
}

// The order of the list decides, not the level closest to the player's. The minimum is inclusive:
// level 10 is enough for a quest with minimum 10. The result is a copy and does not depend on the
// list staying alive.
std::optional<zone::QuestWire> recommended(const QList<zone::QuestWire>& list, int level, const DoneTest& done) {
    for (const zone::QuestWire& q : list)
        if (!done(q.id.trimmed()) && q.minLevel <= level) return q;
    return std::nullopt;
}

// Expects the recommendation to come from this same list and done test. Only then does a missing
// one mean that the quests still open are above the player's level.
QString guideLine(const QList<zone::QuestWire>& list, const std::optional<zone::QuestWire>& recommendedQuest,
                  const DoneTest& done, l10n::Lang lang) {
    if (recommendedQuest) return town_npc_texts::currentQuest(catalogs::questTitle(lang, recommendedQuest->id), lang);
    // Must come before the check below, because any_of is false for an empty list and would lead
    // to the text saying all is done.
    if (list.isEmpty()) return {};
    const bool someOpen = std::any_of(list.begin(), list.end(), [&](const zone::QuestWire& q) { return !done(q.id); });
    return someOpen ? town_npc_texts::kLevelTooLow.in(lang) : town_npc_texts::kAllDone.in(lang);
}

RowState rowState(const zone::QuestWire& quest, int level, const zone::InventoryState& inventory, const DoneTest& done) {
    RowState state;
    state.done = done(quest.id);
    state.levelOk = level >= quest.minLevel;
    const QList<zone::QuestItemWire> required = quest.requireList();
    // True for an empty list, so a quest that requires no items depends on level and done state
    // alone. Holding 5 of 5 passes, 4 of 5 does not.
    const bool holdsAll = std::all_of(required.begin(), required.end(), [&](const zone::QuestItemWire& item) {
        return ownedOf(inventory, item.itemId) >= item.count;
    });
    state.canComplete = holdsAll && !state.done && state.levelOk;
    return state;
}

// Matches the whole word with case, so "Done" gets the generic text. The tables are constexpr and
// are not rebuilt on each call.
QString reasonText(const QString& reason, l10n::Lang lang) {
    struct Reason {
        const char* word;
        LocalizedText text;
    };
    // Kept apart from the table because two reason words share it.
    static constexpr LocalizedText kNotLearned{.en = "Protocol not learned yet",
                                               .ko = "아직 배우지 않은 프로토콜입니다",
                                               .ja = "まだ習得していないプロトコルです",
                                               .zh = "尚未习得该协议"};
    static constexpr Reason kReasons[] = {
        {"need_item",
         {.en = "Not enough materials.", .ko = "재료가 부족합니다.", .ja = "素材が足りません。", .zh = "材料不足。"}},
        {"low_level",
         {.en = "Your level is too low.", .ko = "레벨이 부족합니다.", .ja = "レベルが足りません。", .zh = "等级不足。"}},
        {"done",
         {.en = "You've already completed this quest.",
          .ko = "이미 완료한 퀘스트입니다.",
          .ja = "すでに完了したクエストです。",
          .zh = "该任务已完成。"}},
        {"trading",
         {.en = "You can't complete quests while trading.",
          .ko = "거래 중에는 퀘스트를 완료할 수 없습니다.",
          .ja = "取引中はクエストを完了できません。",
          .zh = "交易中无法完成任务。"}},
        {"wrong_npc",
         {.en = "Take this quest to Pete.",
          .ko = "이 퀘스트는 피트에게 가져가세요.",
          .ja = "このクエストはピートに持っていってください。",
          .zh = "请把这个任务交给皮特。"}},
        {"npc_far",
         {.en = "Get closer to Pete to turn it in.",
          .ko = "피트 곁으로 가야 제출할 수 있습니다.",
          .ja = "ピートのそばに行くと提出できます。",
          .zh = "靠近皮特才能提交。"}},
        {"save_failed",
         {.en = "Saving failed. Please try again.",
          .ko = "저장에 실패했어요. 다시 시도해 주세요.",
          .ja = "保存に失敗しました。もう一度お試しください。",
          .zh = "保存失败，请重试。"}},
        {"not_learned", kNotLearned},
        {"need_skill_choice", kNotLearned},
    };
    static constexpr LocalizedText kOther{.en = "Couldn't complete the quest.",
                                          .ko = "퀘스트를 완료할 수 없습니다.",
                                          .ja = "クエストを完了できません。",
                                          .zh = "无法完成任务。"};
    // The first match wins, so a word listed twice would only ever show its first text.
    for (const Reason& r : kReasons)
        if (reason == QLatin1String(r.word)) return r.text.in(lang);
    return kOther.in(lang);
}

}  // namespace sheets::quest_board
