/*
 * Keeps the leaderboard sheet's wording in English, Korean, Japanese and Chinese, so that a view
 * picks each text by language. Fixed texts are compile-time constants, while the two functions
 * fill a level number into a template that each language words for itself.
 */
#pragma once

#include <QString>

#include "l10n/localized_text.h"

/// The texts of the leaderboard sheet.
namespace leaderboard_texts {

using l10n::Lang;
using l10n::LocalizedText;

inline constexpr LocalizedText kTitle{.en = "Leaderboard", .ko = "리더보드", .ja = "リーダーボード", .zh = "排行榜"};
inline constexpr LocalizedText kTopLevelTab{.en = "Top Level", .ko = "최고 레벨", .ja = "最高レベル", .zh = "最高等级"};
inline constexpr LocalizedText kSpeedrunTab{.en = "Speedrun", .ko = "레벨업 속도", .ja = "スピードラン", .zh = "升级速度"};
inline constexpr LocalizedText kNoRecords{.en = "No records yet",
                                          .ko = "아직 기록이 없습니다",
                                          .ja = "まだ記録がありません",
                                          .zh = "暂无记录"};
// The number 100 is written out in each translation, so these four strings must change together
// with kLowestSpeedrunLevel.
inline constexpr LocalizedText kNoLevel100{.en = "No character has reached level 100 yet",
                                           .ko = "아직 레벨 100에 도달한 캐릭터가 없습니다",
                                           .ja = "まだレベル100に到達したキャラクターがいません",
                                           .zh = "还没有角色达到100级"};
inline constexpr LocalizedText kError{.en = "Failed to load rankings",
                                      .ko = "순위를 불러오지 못했습니다",
                                      .ja = "ランキングを読み込めませんでした",
                                      .zh = "无法加载排行榜"};
inline constexpr LocalizedText kRetry{.en = "Retry", .ko = "다시 시도", .ja = "再試行", .zh = "重试"};

/// "Level N" as a level entry reads.
inline QString levelEntry(int level, Lang lang) {
    // Each language places %1 itself because word order differs: level 120 reads "Level 120" in
    // English but "120 级" in Chinese. Joining a fixed prefix to the number could not give both.
    static constexpr LocalizedText kLevelEntry{.en = "Level %1", .ko = "레벨 %1", .ja = "レベル %1", .zh = "%1 级"};
    return kLevelEntry.format(lang, level);
}

/// The title of the speedrun list of one level.
inline QString detailTitle(int level, Lang lang) {
    static constexpr LocalizedText kDetailTitle{
        .en = "Level %1 speedrun", .ko = "레벨 %1 도달 속도", .ja = "レベル %1 到達速度", .zh = "%1 级达成速度"};
    return kDetailTitle.format(lang, level);
}

}  // namespace leaderboard_texts
