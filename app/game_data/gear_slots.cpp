/*
 * Keeps the constant table of equipment slots and answers questions about a slot's label, colour
 * and icon by looking its id up there. Every lookup has a fallback, so an unknown key gives a
 * usable value rather than a failure.
 */
#include "game_data/gear_slots.h"

namespace catalogs {

namespace {
constexpr std::uint32_t kPotionsTabColor = 0xFFFF5252;
constexpr std::uint32_t kOtherTabColor = 0xFF2FE0C6;
}  // namespace

// clang-format off
constinit const CatalogTable<GearSlotDef, 8> kGearSlots{std::to_array<GearSlotDef>({
    {"weapon", GearSlotGroup::mainSet,
     {.en = "Weapon", .ko = "무기", .ja = "武器", .zh = "武器"}, 0xFFFF7043, 63260},
    {"armor", GearSlotGroup::mainSet,
     {.en = "Armor", .ko = "방어구", .ja = "防具", .zh = "护甲"}, 0xFF6FA8FF, 61746},
    {"accessory", GearSlotGroup::mainSet,
     {.en = "Accessory", .ko = "장신구", .ja = "アクセサリー", .zh = "饰品"}, 0xFFC9A3FF, 62373},
    {"helmet", GearSlotGroup::auxiliary,
     {.en = "Helmet", .ko = "헬멧", .ja = "ヘルメット", .zh = "头盔"}, 0xFFFFCA28, 63495},
    {"cloak", GearSlotGroup::auxiliary,
     {.en = "Cloak", .ko = "망토", .ja = "クローク", .zh = "斗篷"}, 0xFF66BB6A, 62724},
    {"gloves", GearSlotGroup::auxiliary,
     {.en = "Gloves", .ko = "장갑", .ja = "グローブ", .zh = "手套"}, 0xFFEF5350, 63198},
    {"legs", GearSlotGroup::auxiliary,
     {.en = "Legs", .ko = "바지", .ja = "レッグ", .zh = "护腿"}, 0xFF26C6DA, 63244},
    {"boots", GearSlotGroup::auxiliary,
     {.en = "Boots", .ko = "부츠", .ja = "ブーツ", .zh = "战靴"}, 0xFFAB47BC, 63362},
})};
// clang-format on

QString slotLabel(QStringView slotId, l10n::Lang lang) {
    const GearSlotDef* slot = kGearSlots.find(slotId);
    return slot ? slot->label.in(lang) : slotId.toString();
}

std::uint32_t tabColor(QStringView key) {
    // Slots are tried first; only a key that is no slot id is compared with the one extra tab
    // name.
    if (const GearSlotDef* slot = kGearSlots.find(key)) return slot->color;
    return key == u"potions" ? kPotionsTabColor : kOtherTabColor;
}

char32_t slotIconFallback(QStringView slotId) {
    const GearSlotDef* slot = kGearSlots.find(slotId);
    // The group test matters because main-set rows carry an icon too: "helmet" gives 63495, while
    // "weapon" has 63260 in its row but still gets the crate.
    return slot && slot->group == GearSlotGroup::auxiliary ? slot->icon : kCrateGlyph;
}

}  // namespace catalogs
