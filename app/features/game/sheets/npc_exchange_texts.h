/*
 * Keeps the exchange screens' wording as compile-time constants, one entry per language, so a
 * caller picks a constant and a language rather than a string. Only the success message needs
 * building at run time, because it carries a number.
 */
#pragma once

#include <QString>

#include "l10n/localized_text.h"

/// The texts of the town character's exchange sheet and its quantity dialog.
namespace npc_exchange_texts {

using l10n::Lang;
using l10n::LocalizedText;

inline constexpr LocalizedText kTitle{.en = "Exchange Parts", .ko = "부품 교환", .ja = "部品交換", .zh = "零件兑换"};
inline constexpr LocalizedText kExchange{.en = "Exchange", .ko = "교환", .ja = "交換", .zh = "兑换"};
inline constexpr LocalizedText kQuantityTitle{.en = "Exchange quantity", .ko = "교환 수량", .ja = "交換数量", .zh = "兑换数量"};
inline constexpr LocalizedText kMax{.en = "Max", .ko = "최대", .ja = "最大", .zh = "最大"};
inline constexpr LocalizedText kCancel{.en = "Cancel", .ko = "취소", .ja = "キャンセル", .zh = "取消"};
inline constexpr LocalizedText kNeedItem{.en = "Not enough materials", .ko = "재료가 부족해요", .ja = "素材が足りません", .zh = "材料不足"};
inline constexpr LocalizedText kTrading{.en = "Can't exchange while trading",
                                        .ko = "거래 중에는 교환할 수 없어요",
                                        .ja = "取引中は交換できません",
                                        .zh = "交易中无法兑换"};
inline constexpr LocalizedText kUnavailable{.en = "Exchange unavailable right now",
                                            .ko = "지금은 교환할 수 없어요",
                                            .ja = "今は交換できません",
                                            .zh = "当前无法兑换"};

/// "Exchanged 3×" and its translations.
inline QString exchanged(int times, Lang lang) {
    // The whole sentence is translated with its own %1, since the number's place differs: it
    // follows the verb in English and Chinese but leads in Korean and Japanese. A count of 3 in
    // Korean gives "3회 교환했어요".
    static constexpr LocalizedText kExchanged{
        .en = "Exchanged %1×", .ko = "%1회 교환했어요", .ja = "%1回 交換しました", .zh = "已兑换 %1 次"};
    return kExchanged.format(lang, times);
}

}  // namespace npc_exchange_texts
