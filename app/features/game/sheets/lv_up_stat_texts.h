/*
 * Holds the wording of the level-up stat choice in English, Korean, Japanese and Chinese, with
 * small functions that fill numbers into it. The texts are compile-time constants, and the
 * functions take the language at the moment of use, so nothing here remembers a chosen language.
 * Stat names sit in a table indexed by the stat's key, and the summary line draws its name from
 * that table. Patterns with numbered placeholders leave each language free to put the number where
 * its grammar wants it.
 */
#pragma once

#include <QString>

#include "features/game/sheets/stat_allocation.h"
#include "l10n/localized_text.h"

/// The texts of the level-up stat choice.
namespace lv_up_stat_texts {

using l10n::Lang;
using l10n::LocalizedText;

inline constexpr LocalizedText kTitleWithPoints{.en = "Choose a Stat to Enhance",
                                                .ko = "강화할 능력치 선택",
                                                .ja = "強化する能力値を選択",
                                                .zh = "选择要强化的属性"};
inline constexpr LocalizedText kTitleWithoutPoints{.en = "Stat Enhancement Status",
                                                   .ko = "능력치 강화 현황",
                                                   .ja = "ステータス強化状況",
                                                   .zh = "属性强化状态"};
// The bracketed words quote button captions. [Max] has to stay equal to kMax in each language, and
// [Apply] to the verb used in applyLabel, or the instruction names a button the player cannot
// find.
inline constexpr LocalizedText kInstruction{
    .en = "Distribute points across each stat with [+]/[Max], then tap [Apply]. Points are allocated to multiple "
          "stats at once (permanent).",
    .ko = "각 능력치에 [+]/[최대]로 포인트를 나눠 담고 [적용]을 누르세요. 한 번에 여러 곳에 배분됩니다(영구).",
    .ja = "各能力値に[+]/[最大]でポイントを振り分けて[適用]を押してください。一度に複数の能力値へ配分されます(永続)。",
    .zh = "用[+]/[最大]将点数分配到各能力值，然后点击[应用]。可一次分配到多个能力值(永久)。"};
inline constexpr LocalizedText kNoPoints{.en = "No points available",
                                         .ko = "사용 가능한 포인트 없음",
                                         .ja = "利用可能なポイントなし",
                                         .zh = "没有可用点数"};
// Each version ends with its own separator, a colon and a space or the full-width Chinese colon,
// so a number can follow directly.
inline constexpr LocalizedText kRemaining{.en = "Remaining points: ", .ko = "남은 포인트: ", .ja = "残りポイント: ", .zh = "剩余点数："};
inline constexpr LocalizedText kReset{.en = "Reset", .ko = "초기화", .ja = "リセット", .zh = "重置"};
inline constexpr LocalizedText kMax{.en = "Max", .ko = "최대", .ja = "最大", .zh = "最大"};
inline constexpr LocalizedText kConfirmTitle{.en = "Confirm Enhancement", .ko = "능력치 선택 확인", .ja = "強化の確認", .zh = "强化确认"};
inline constexpr LocalizedText kCancel{.en = "Cancel", .ko = "취소", .ja = "キャンセル", .zh = "取消"};
inline constexpr LocalizedText kOk{.en = "OK", .ko = "확인", .ja = "OK", .zh = "确定"};
inline constexpr LocalizedText kNotApplied{
    .en = "Stat allocation was not applied on the server. Please try again shortly.",
    .ko = "능력치 적용이 서버에 반영되지 않았습니다. 잠시 후 다시 시도해주세요.",
    .ja = "能力値の適用がサーバーに反映されませんでした。しばらくしてからもう一度お試しください。",
    .zh = "能力值分配未在服务器上生效。请稍后重试。"};

// The position is the key: statLabel uses the numeric value of a StatKey as the index, so these
// entries must keep the order of that enumeration. A swapped pair would still compile and show the
// wrong names.
inline constexpr std::array<LocalizedText, sheets::kStatCount> kStatLabels = {{
    {.en = "Attack", .ko = "공격력", .ja = "攻撃力", .zh = "攻击力"},
    {.en = "Max HP", .ko = "최대 HP", .ja = "最大HP", .zh = "最大HP"},
    {.en = "Evasion", .ko = "회피", .ja = "回避", .zh = "闪避"},
    {.en = "Defense", .ko = "방어력", .ja = "防御力", .zh = "防御力"},
    {.en = "Atk Spd", .ko = "공격속도", .ja = "攻撃速度", .zh = "攻速"},
    {.en = "Move", .ko = "이동속도", .ja = "移動速度", .zh = "移速"},
    {.en = "Max MP", .ko = "최대 MP", .ja = "最大MP", .zh = "最大MP"},
    {.en = "Crit", .ko = "크리티컬", .ja = "クリティカル", .zh = "暴击"},
}};

// The index is not checked, so the key has to be a real stat with a value below kStatCount.
inline QString statLabel(sheets::StatKey key, Lang lang) { return kStatLabels[std::size_t(key)].in(lang); }

/// "Apply 3 pts", "3포인트 적용", "3ポイント適用", "应用3点".
inline QString applyLabel(int points, Lang lang) {
    static constexpr LocalizedText kApply{.en = "Apply %1 pts", .ko = "%1포인트 적용", .ja = "%1ポイント適用", .zh = "应用%1点"};
    return kApply.format(lang, points);
}

/// The sentence after the summary: "Total 3 pts. Once applied, this cannot be undone."
inline QString totalSentence(int points, Lang lang) {
    static constexpr LocalizedText kTotal{.en = "Total %1 pts. Once applied, this cannot be undone.",
                                          .ko = "총 %1포인트. 한 번 적용하면 되돌릴 수 없습니다.",
                                          .ja = "合計%1ポイント。一度適用すると元に戻せません。",
                                          .zh = "共%1点。一旦应用将无法撤销。"};
    return kTotal.format(lang, points);
}

/// One summary line: "Attack +2", "공격력 +2회", "攻撃力 +2回", "攻击力 +2次".
inline QString summaryLine(sheets::StatKey key, int points, Lang lang) {
    // %1 takes the stat name, already in the same language, and %2 the points. The plus sign
    // belongs to the pattern, so points comes without one: Defense with 3 gives "Defense +3".
    static constexpr LocalizedText kSummary{.en = "%1 +%2", .ko = "%1 +%2회", .ja = "%1 +%2回", .zh = "%1 +%2次"};
    return kSummary.format(lang, statLabel(key, lang), points);
}

}  // namespace lv_up_stat_texts
