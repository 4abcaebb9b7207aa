/*
 * Keeps each phrase as a compile-time constant with its English, Korean, Japanese and Chinese
 * wording side by side, and builds the sentences that carry a number or a title. The language is
 * chosen only when a phrase is read, so nothing here holds state or has to be set up first. Plain
 * phrases are used directly; the ones with a value go through the functions at the end, which keep
 * their %1 patterns to themselves so that callers get finished sentences.
 */
#pragma once

#include <QString>

#include "l10n/localized_text.h"

/// The texts of the town character sheet and its quest sheet.
namespace town_npc_texts {

using l10n::Lang;
using l10n::LocalizedText;

inline constexpr LocalizedText kExchangeParts{.en = "Exchange Parts", .ko = "부품 교환", .ja = "部品交換", .zh = "零件兑换"};
inline constexpr LocalizedText kDoQuests{.en = "Do Quests", .ko = "퀘스트 수행하기", .ja = "クエストを行う", .zh = "执行任务"};
inline constexpr LocalizedText kAdjustStats{.en = "Adjust Character Stats",
                                            .ko = "캐릭터 능력치 조정",
                                            .ja = "キャラクター能力値調整",
                                            .zh = "调整角色属性"};
inline constexpr LocalizedText kMission{.en = "Mission: Defend Seoul",
                                        .ko = "미션: 서울을 지켜라",
                                        .ja = "ミッション: ソウルを守れ",
                                        .zh = "任务：守卫首尔"};

// Chinese uses 任务 here and for the mission in kMission, while the other languages have two words.
// Code must therefore tell the two apart by constant, not by the shown text.
inline constexpr LocalizedText kQuests{.en = "Quests", .ko = "퀘스트", .ja = "クエスト", .zh = "任务"};
inline constexpr LocalizedText kNoQuests{.en = "No quests available.",
                                         .ko = "진행 가능한 퀘스트가 없습니다.",
                                         .ja = "進行できるクエストがありません。",
                                         .zh = "没有可进行的任务。"};
inline constexpr LocalizedText kNow{.en = "Now", .ko = "지금", .ja = "今", .zh = "当前"};
inline constexpr LocalizedText kDone{.en = "Done", .ko = "완료됨", .ja = "完了", .zh = "已完成"};
// Separate from kDone even though both read 完了 in Japanese: Korean has 완료 against 완료됨 and Chinese
// 完成 against 已完成, so merging the two would lose a difference there.
inline constexpr LocalizedText kComplete{.en = "Complete", .ko = "완료", .ja = "完了", .zh = "完成"};
inline constexpr LocalizedText kChooseProtocol{.en = "Choose a Protocol",
                                               .ko = "습득할 프로토콜 선택",
                                               .ja = "習得するプロトコルを選択",
                                               .zh = "选择要习得的协议"};
inline constexpr LocalizedText kLevelTooLow{.en = "Your level is still too low. Come back after growing a bit more.",
                                            .ko = "아직 레벨이 부족합니다. 조금 더 성장한 뒤 다시 오세요.",
                                            .ja = "まだレベルが足りません。もう少し成長してからまた来てください。",
                                            .zh = "你的等级还不够。再成长一些后再来吧。"};
inline constexpr LocalizedText kAllDone{.en = "You've completed every quest. Thank you!",
                                        .ko = "모든 퀘스트를 완료했습니다. 고마워요!",
                                        .ja = "すべてのクエストを完了しました。ありがとう!",
                                        .zh = "你已完成所有任务。谢谢!"};
inline constexpr LocalizedText kProtocolInstalled{.en = "Protocol installed!",
                                                  .ko = "프로토콜 설치 완료!",
                                                  .ja = "プロトコル設置完了！",
                                                  .zh = "协议安装完成！"};
inline constexpr LocalizedText kPermanentWarning{.en = "This choice is permanent. Choose wisely!",
                                                 .ko = "선택은 영구적입니다. 신중히 고르세요!",
                                                 .ja = "選択は永久です。慎重に選んでください！",
                                                 .zh = "选择是永久性的，请慎重！"};
inline constexpr LocalizedText kCancel{.en = "Cancel", .ko = "취소", .ja = "キャンセル", .zh = "取消"};
inline constexpr LocalizedText kLearn{.en = "Learn this protocol",
                                      .ko = "이 프로토콜 습득",
                                      .ja = "このプロトコルを習得",
                                      .zh = "习得此协议"};

/// "Requires Lv 8" and its translations.
inline QString requiresLevel(int level, Lang lang) {
    // The place of the number differs by language, so every translation needs its own %1: level 8
    // gives "Requires Lv 8" in English but "Lv 8 필요" in Korean.
    static constexpr LocalizedText kRequires{.en = "Requires Lv %1", .ko = "Lv %1 필요", .ja = "Lv %1 必要", .zh = "需要 Lv %1"};
    return kRequires.format(lang, level);
}

/// "Current quest: <title>" and its translations.
inline QString currentQuest(const QString& title, Lang lang) {
    // Only the words around the title are translated here; the title goes in as passed, so the
    // caller has to supply it in the same language.
    static constexpr LocalizedText kCurrent{
        .en = "Current quest: %1", .ko = "지금 할 퀘스트: %1", .ja = "今のクエスト: %1", .zh = "当前任务：%1"};
    return kCurrent.format(lang, title);
}

/// "<title> complete — reward granted!" and its translations.
inline QString questSucceeded(const QString& title, Lang lang) {
    // The title opens the sentence in all four languages, so it should read well as a first word.
    static constexpr LocalizedText kSucceeded{.en = "%1 complete — reward granted!",
                                              .ko = "%1 완료 — 보상 지급!",
                                              .ja = "%1 完了 — 報酬獲得!",
                                              .zh = "%1 完成 — 奖励已发放!"};
    return kSucceeded.format(lang, title);
}

}  // namespace town_npc_texts
