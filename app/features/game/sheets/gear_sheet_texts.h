/*
 * Holds the fixed wording of the gear sheet in English, Korean, Japanese and Chinese, so that a
 * caller picks a text and supplies only the language. Plain labels are constants, while the two
 * sentences with a variable part are built by functions that keep their templates to themselves,
 * so a raw %1 is not handed out. The constants are inline because several source files may include
 * this header and must share one definition.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "l10n/localized_text.h"

/// The texts of the gear sheet.
namespace gear_sheet_texts {

using l10n::Lang;
using l10n::LocalizedText;

inline constexpr LocalizedText kSets{.en = "Sets", .ko = "세트", .ja = "セット", .zh = "套装"};
inline constexpr LocalizedText kArmor{.en = "Armor", .ko = "방어구", .ja = "防具", .zh = "护甲"};
inline constexpr LocalizedText kParts{.en = "Parts", .ko = "부품", .ja = "部品", .zh = "零件"};
inline constexpr LocalizedText kPotions{.en = "Potions", .ko = "물약", .ja = "ポーション", .zh = "药水"};
// The Korean and Japanese versions of kOneByOneHint repeat this phrase to tell the player where to
// tap, so reword them together.
inline constexpr LocalizedText kEquipASet{.en = "Equip a set", .ko = "착용 가능한 세트", .ja = "装備可能なセット", .zh = "可装备套装"};
// Lower case in English, unlike the labels around it.
inline constexpr LocalizedText kMissing{.en = "missing", .ko = "부족", .ja = "不足", .zh = "缺少"};
inline constexpr LocalizedText kEquip{.en = "Equip", .ko = "착용", .ja = "装備", .zh = "装备"};
inline constexpr LocalizedText kUnequip{.en = "Unequip", .ko = "해제", .ja = "外す", .zh = "卸下"};
// Names a state, whereas kEquip and kUnequip name actions; Japanese and Chinese differ from kEquip
// by a single added character.
inline constexpr LocalizedText kEquipped{.en = "Equipped", .ko = "착용 중", .ja = "装備中", .zh = "已装备"};
inline constexpr LocalizedText kDefault{.en = "Default", .ko = "기본", .ja = "デフォルト", .zh = "默认"};
inline constexpr LocalizedText kRemoveSetLine{.en = "Remove set · base gear",
                                              .ko = "세트 해제 · 기본 장비",
                                              .ja = "セット解除 · 基本装備",
                                              .zh = "解除套装 · 基础装备"};
// Reports the finished removal, while kRemoveSetLine describes what choosing the default gear will
// do.
inline constexpr LocalizedText kSetRemoved{.en = "Set removed · back to default gear",
                                           .ko = "세트 해제 · 기본 장비로 되돌림",
                                           .ja = "セット解除 · 基本装備に戻しました",
                                           .zh = "已解除套装 · 恢复基础装备"};
inline constexpr LocalizedText kMax{.en = "Max", .ko = "최대", .ja = "最大", .zh = "最大"};
inline constexpr LocalizedText kEnhance{.en = "Enhance", .ko = "강화", .ja = "強化", .zh = "强化"};
inline constexpr LocalizedText kNeedMaterials{.en = "Need materials", .ko = "재료 부족", .ja = "素材不足", .zh = "材料不足"};
// States that the materials are gone, so it fits only an attempt that consumed them;
// kNeedMaterials covers having too few.
inline constexpr LocalizedText kEnhanceFailed{.en = "Enhance failed — materials used",
                                              .ko = "강화 실패 — 재료 소모",
                                              .ja = "強化失敗 — 素材消費",
                                              .zh = "强化失败 — 材料已消耗"};
/// A weapon, armor or accessory tile was tapped: those go on only as a whole set.
inline constexpr LocalizedText kOneByOneHint{
    .en = "Weapons, armor, and trinkets can't be equipped one by one. Tap a full set below to equip all three at once.",
    .ko = "무기·방어구·장신구는 개별 착용할 수 없습니다. 아래 착용 가능한 세트를 눌러 세 부위를 한 번에 장착하세요.",
    .ja = "武器·防具·装身具は個別に装備できません。下の装備可能なセットをタップして3部位を一度に装備してください。",
    .zh = "武器、防具和饰品无法单件装备。点击下方完整套装即可一次装备三个部位。"};
inline constexpr LocalizedText kOpen{.en = "Open", .ko = "열기", .ja = "開ける", .zh = "打开"};

/// "Enhanced +2!" and its translations.
inline QString enhanced(int level, Lang lang) {
    // Every translation needs its own %1, since that is where the level goes.
    static constexpr LocalizedText kEnhanced{
        .en = "Enhanced +%1!", .ko = "강화 성공 +%1!", .ja = "強化成功 +%1!", .zh = "强化成功 +%1!"};
    return kEnhanced.format(lang, level);
}

/// What the player hears and reads when a set cannot be equipped yet.
inline QString missingForSet(const QStringList& labels, Lang lang) {
    // The labels are joined with ", " in all languages and fill the single %1: "Sword" and "Ring"
    // give "You don't have Sword, Ring yet." Pass labels already in the chosen language, and at
    // least one, because an empty list leaves the sentence without its object.
    static constexpr LocalizedText kMissingForSet{
        .en = "You don't have %1 yet. Get them from monster hunts or quests, then you can equip the set.",
        .ko = "아직 %1 가 없습니다. 몬스터 사냥이나 퀘스트를 통해서 획득한 후 장착할 수 있습니다.",
        .ja = "まだ %1 がありません。モンスター狩りやクエストで入手すると、セットを装備できます。",
        .zh = "你还没有 %1。通过狩猎怪物或完成任务获得后即可装备套装。"};
    return kMissingForSet.format(lang, labels.join(QStringLiteral(", ")));
}

}  // namespace gear_sheet_texts
