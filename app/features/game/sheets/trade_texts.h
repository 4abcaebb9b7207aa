/*
 * Holds the fixed wording of the trade window as compile-time constants, each with English,
 * Korean, Japanese and Chinese text. Code picks one with in(lang), as tradeGearRows does for the
 * equipped mark. The initializers name their fields, and C++ requires those names to follow the
 * order in which LocalizedText declares them.
 */
#pragma once

#include "l10n/localized_text.h"

/// The texts of the trade overlay and its quantity prompt.
namespace trade_texts {

using l10n::LocalizedText;

inline constexpr LocalizedText kTitle{.en = "Trade", .ko = "교환", .ja = "交換", .zh = "交易"};
inline constexpr LocalizedText kYourOffer{.en = "Your offer", .ko = "내 제안", .ja = "自分の提示", .zh = "我的物品"};
inline constexpr LocalizedText kTheirOffer{.en = "Their offer", .ko = "상대 제안", .ja = "相手の提示", .zh = "对方物品"};
inline constexpr LocalizedText kPotions{.en = "Potions", .ko = "물약", .ja = "ポーション", .zh = "药水"};
inline constexpr LocalizedText kGear{.en = "Gear", .ko = "장비", .ja = "装備", .zh = "装备"};
// Put in parentheses after a gear label by tradeGearRows when no unequipped copy is left to offer.
inline constexpr LocalizedText kEquipped{.en = "Equipped", .ko = "착용 중", .ja = "装備中", .zh = "已装备"};
inline constexpr LocalizedText kClear{.en = "Clear", .ko = "비우기", .ja = "クリア", .zh = "清空"};
// All four texts point to items below, so the wording holds only while the pick lists sit under
// the offer.
inline constexpr LocalizedText kOwnEmpty{.en = "Pick items below to add to your offer",
                                         .ko = "아래에서 올릴 아이템을 선택하세요",
                                         .ja = "下から出すアイテムを選んでください",
                                         .zh = "从下方选择要交换的物品"};
inline constexpr LocalizedText kWaiting{.en = "Waiting for the other player...",
                                        .ko = "상대를 기다리는 중...",
                                        .ja = "相手を待っています...",
                                        .zh = "等待对方..."};
inline constexpr LocalizedText kPeerConfirmed{.en = "They confirmed — review and press Accept",
                                              .ko = "상대가 확정했습니다 — 확인 후 승락하세요",
                                              .ja = "相手が承諾しました — 確認して承諾してください",
                                              .zh = "对方已确认 — 请查看后点击确认"};
inline constexpr LocalizedText kFinalizing{.en = "Finalizing the trade…",
                                           .ko = "교환을 확정하는 중…",
                                           .ja = "交換を確定しています…",
                                           .zh = "正在完成交易…"};
inline constexpr LocalizedText kConfirm{.en = "Confirm", .ko = "승락", .ja = "承認", .zh = "确认"};
inline constexpr LocalizedText kCancel{.en = "Cancel", .ko = "취소", .ja = "キャンセル", .zh = "取消"};
inline constexpr LocalizedText kEnterQuantity{.en = "Enter quantity", .ko = "수량 입력", .ja = "数量を入力", .zh = "输入数量"};
// The trailing space belongs to the text in every language, so a number can follow directly.
inline constexpr LocalizedText kOwned{.en = "Owned ", .ko = "보유 ", .ja = "所持 ", .zh = "拥有 "};
// Separate from kConfirm because the two are worded differently in all four languages.
inline constexpr LocalizedText kOk{.en = "OK", .ko = "확인", .ja = "OK", .zh = "确定"};

}  // namespace trade_texts
