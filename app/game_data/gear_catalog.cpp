/*
 * Answers what a gear id stands for: slot, set, name, icon, colour and tier, and what enhancing a
 * tier costs. Set items are built once from a table of set ids, slots and names into records held
 * by a shared catalogue, while auxiliary items stay rows of their own table and become a record on
 * each request. gearDefOf joins the two and falls back to a plain record, so its callers get one
 * for any id. Records are built with the English name; other languages are looked up again by id.
 */
#include "game_data/gear_catalog.h"

#include "game_data/gear_slots.h"

namespace catalogs {

namespace {

// Fallback of auxSlotColor alone; items and sets that are not known use kUnknownGearColor instead.
constexpr std::uint32_t kUnknownAuxSlotColor = 0xFF69F0AE;

/// The localized names of the set items, in catalog order.
struct SetItemName {
    // Has to match a row of kGearSetBonus, otherwise the item gets the unknown colour and tier 0.
    const char* setId;
    // Serves twice: as the key into kGearSlots for the icon and as the second half of the item id.
    const char* slot;
    l10n::LocalizedText name;
};

// Row order becomes the order of the catalogue's items. A new row is enough to add an item to a
// known set; a new set also needs its row in kGearSetBonus.
constexpr auto kSetItemNames = std::to_array<SetItemName>({
    {"s1",
     "weapon",
     {.en = "Vector Blade", .ko = "벡터 블레이드", .ja = "ベクター・ブレード", .zh = "矢量之刃"}},
    {"s1",
     "armor",
     {.en = "Vector Frame", .ko = "벡터 프레임", .ja = "ベクター・フレーム", .zh = "矢量护甲"}},
    {"s1", "accessory", {.en = "Vector Core", .ko = "벡터 코어", .ja = "ベクター・コア", .zh = "矢量核心"}},
    {"s2",
     "weapon",
     {.en = "Quantum Blade", .ko = "퀀텀 블레이드", .ja = "クォンタム・ブレード", .zh = "量子之刃"}},
    {"s2",
     "armor",
     {.en = "Quantum Frame", .ko = "퀀텀 프레임", .ja = "クォンタム・フレーム", .zh = "量子护甲"}},
    {"s2",
     "accessory",
     {.en = "Quantum Core", .ko = "퀀텀 코어", .ja = "クォンタム・コア", .zh = "量子核心"}},
    {"s3",
     "weapon",
     {.en = "Chrome Blade", .ko = "크롬 블레이드", .ja = "クローム・ブレード", .zh = "铬之刃"}},
    {"s3", "armor", {.en = "Chrome Frame", .ko = "크롬 프레임", .ja = "クローム・フレーム", .zh = "铬护甲"}},
    {"s3", "accessory", {.en = "Chrome Core", .ko = "크롬 코어", .ja = "クローム・コア", .zh = "铬核心"}},
    {"s4",
     "weapon",
     {.en = "Geminian Blade",
      .ko = "제미니안 블레이드",
      .ja = "ジェミニアン・ブレード",
      .zh = "杰米尼安之刃"}},
    {"s4",
     "armor",
     {.en = "Geminian Frame", .ko = "제미니안 프레임", .ja = "ジェミニアン・フレーム", .zh = "杰米尼安护甲"}},
    {"s4",
     "accessory",
     {.en = "Geminian Core", .ko = "제미니안 코어", .ja = "ジェミニアン・コア", .zh = "杰米尼安核心"}},
});

// Joins the two halves with an underscore, so "s1" and "weapon" give "s1_weapon". The table does
// not store the full id, so building and looking up items both depend on this form.
QString setItemId(const SetItemName& item) {
    return QLatin1StringView(item.setId) + u'_' + QLatin1StringView(item.slot);
}

// Rebuilds the id of each row to compare it, as the table holds only the halves. Auxiliary and
// unknown ids end in null.
const SetItemName* setItemNameOf(QStringView itemId) {
    for (const SetItemName& item : kSetItemNames) {
        if (itemId == setItemId(item)) return &item;
    }
    return nullptr;
}

char32_t slotIcon(QStringView slot) {
    const GearSlotDef* def = kGearSlots.find(slot);
    return def ? def->icon : kCrateGlyph;
}

std::uint32_t setColor(QStringView setId) {
    const GearSetBonus* set = kGearSetBonus.find(setId);
    return set ? set->color : kUnknownGearColor;
}

std::uint32_t auxSlotColor(QStringView slot) {
    const GearSlotDef* def = kGearSlots.find(slot);
    // Finding the slot is not enough: one outside the auxiliary group gets the fallback colour
    // too.
    return def && def->group == GearSlotGroup::auxiliary ? def->color : kUnknownAuxSlotColor;
}

/// The set item's record, as the catalog builds it from set id, slot and English name.
GearDef gear(const SetItemName& item) {
    const QString setId = QLatin1StringView(item.setId);
    const QString slot = QLatin1StringView(item.slot);
    // Filled by position in the order id, set id, slot, English name, icon, colour. The first four
    // are texts, so swapping two of them would still compile.
    return GearDef{setItemId(item), setId,          slot, QString::fromUtf8(item.name.en),
                   slotIcon(slot),  setColor(setId)};
}

}  // namespace

// clang-format off
constinit const CatalogTable<GearSetBonus, 4> kGearSetBonus{std::to_array<GearSetBonus>({
    {"s1", 1, 10, 100, 20, 5, {.en = "Vector", .ko = "벡터", .ja = "ベクター", .zh = "矢量"}, 0xFFFF7043},
    {"s3", 2, 20, 200, 30, 10, {.en = "Chrome", .ko = "크롬", .ja = "クローム", .zh = "克罗姆"}, 0xFFBDBDBD},
    {"s2", 3, 30, 300, 50, 15, {.en = "Quantum", .ko = "퀀텀", .ja = "クォンタム", .zh = "量子"}, 0xFF42A5F5},
    {"s4", 4, 40, 400, 70, 20, {.en = "Geminian", .ko = "제미니안", .ja = "ジェミニアン", .zh = "杰米尼安"}, 0xFFAB47BC},
})};
// clang-format on

// Columns: id, slot, tier, atk %, crit %, def (x10), move %, eva %, HP %, name.
// clang-format off
constinit const CatalogTable<AuxGearBonus, 24> kAuxGearBonus{std::to_array<AuxGearBonus>({
    {"scout_helmet", "helmet", 1, 0, 0, 0, 0, 1, 0,
     {.en = "Scout Helmet", .ko = "스카우트 헬멧", .ja = "スカウトヘルメット", .zh = "侦察头盔"}},
    {"signal_helmet", "helmet", 2, 0, 0, 0, 0, 2, 0,
     {.en = "Signal Helmet", .ko = "시그널 헬멧", .ja = "シグナルヘルメット", .zh = "信号头盔"}},
    {"phase_helmet", "helmet", 3, 0, 0, 0, 0, 3, 0,
     {.en = "Phase Helmet", .ko = "위상 헬멧", .ja = "フェイズヘルメット", .zh = "相位头盔"}},
    {"mirage_helmet", "helmet", 4, 0, 0, 0, 0, 4, 0,
     {.en = "Mirage Helmet", .ko = "미라지 헬멧", .ja = "ミラージュヘルメット", .zh = "幻影头盔"}},
    {"spectre_helmet", "helmet", 5, 0, 0, 0, 0, 5, 0,
     {.en = "Spectre Helmet", .ko = "스펙터 헬멧", .ja = "スペクターヘルメット", .zh = "幽灵头盔"}},
    {"field_boots", "boots", 1, 0, 0, 0, 0, 0, 1,
     {.en = "Field Boots", .ko = "필드 부츠", .ja = "フィールドブーツ", .zh = "野战战靴"}},
    {"reinforced_boots", "boots", 2, 0, 0, 0, 0, 0, 2,
     {.en = "Reinforced Boots", .ko = "강화 부츠", .ja = "強化ブーツ", .zh = "强化战靴"}},
    {"titan_boots", "boots", 3, 0, 0, 0, 0, 0, 3,
     {.en = "Titan Boots", .ko = "타이탄 부츠", .ja = "タイタンブーツ", .zh = "泰坦战靴"}},
    {"aegis_boots", "boots", 4, 0, 0, 0, 0, 0, 4,
     {.en = "Aegis Boots", .ko = "이지스 부츠", .ja = "イージスブーツ", .zh = "神盾战靴"}},
    {"vital_boots", "boots", 5, 0, 0, 0, 0, 0, 5,
     {.en = "Vital Boots", .ko = "생명 부츠", .ja = "バイタルブーツ", .zh = "生命战靴"}},
    {"phase_cloak", "cloak", 1, 0, 0, 3, 0, 0, 0,
     {.en = "Phase Cloak", .ko = "위상 망토", .ja = "フェイズクローク", .zh = "相位斗篷"}},
    {"graphene_cloak", "cloak", 2, 0, 0, 5, 0, 0, 0,
     {.en = "Graphene Cloak", .ko = "그래핀 망토", .ja = "グラフェンクローク", .zh = "石墨烯斗篷"}},
    {"obsidian_shroud", "cloak", 3, 0, 0, 8, 0, 0, 0,
     {.en = "Obsidian Shroud", .ko = "옵시디언 장막", .ja = "オブシディアンシュラウド", .zh = "黑曜披风"}},
    {"servo_gloves", "gloves", 1, 3, 1, 0, 0, 0, 0,
     {.en = "Servo Gloves", .ko = "서보 글러브", .ja = "サーボグローブ", .zh = "伺服手套"}},
    {"arc_gauntlets", "gloves", 2, 5, 2, 0, 0, 0, 0,
     {.en = "Arc Gauntlets", .ko = "아크 건틀릿", .ja = "アークガントレット", .zh = "弧光护手"}},
    {"neural_grips", "gloves", 3, 7, 3, 0, 0, 0, 0,
     {.en = "Neural Grips", .ko = "뉴럴 그립", .ja = "ニューラルグリップ", .zh = "神经握爪"}},
    {"plasma_fists", "gloves", 4, 9, 4, 0, 0, 0, 0,
     {.en = "Plasma Fists", .ko = "플라즈마 피스트", .ja = "プラズマフィスト", .zh = "等离子拳套"}},
    {"singularity_gauntlets", "gloves", 5, 12, 5, 0, 0, 0, 0,
     {.en = "Singularity Gauntlets", .ko = "싱귤래리티 건틀릿", .ja = "シンギュラリティガントレット", .zh = "奇点护手"}},
    {"servo_pants", "legs", 1, 0, 0, 0, 3, 0, 0,
     {.en = "Servo Pants", .ko = "서보 팬츠", .ja = "サーボパンツ", .zh = "伺服护腿"}},
    {"flux_pants", "legs", 2, 0, 0, 0, 4, 0, 0,
     {.en = "Flux Pants", .ko = "플럭스 팬츠", .ja = "フラックスパンツ", .zh = "涌流护腿"}},
    {"gyro_pants", "legs", 3, 0, 0, 0, 5, 0, 0,
     {.en = "Gyro Pants", .ko = "자이로 팬츠", .ja = "ジャイロパンツ", .zh = "陀螺护腿"}},
    {"kinetic_pants", "legs", 4, 0, 0, 0, 6, 0, 0,
     {.en = "Kinetic Pants", .ko = "키네틱 팬츠", .ja = "キネティックパンツ", .zh = "动能护腿"}},
    {"photon_pants", "legs", 5, 0, 0, 0, 7, 0, 0,
     {.en = "Photon Pants", .ko = "포톤 팬츠", .ja = "フォトンパンツ", .zh = "光子护腿"}},
    {"warp_pants", "legs", 6, 0, 0, 0, 8, 0, 0,
     {.en = "Warp Pants", .ko = "워프 팬츠", .ja = "ワープパンツ", .zh = "曲速护腿"}},
})};
// clang-format on

constinit const std::array<EnhanceCostDef, 4> kEnhanceCosts{{
    {1, "material_scrap_part", 5, 2},
    {2, "material_damaged_circuit_board", 5, 2},
    {3, "material_data_fragment", 5, 2},
    {4, "material_data_fragment", 10, 4},
}};

// Tries the set items, then the auxiliary items, then the English name in the record. For an
// unknown id gearDefOf has put the id itself there, so the id is what gets displayed.
QString GearDef::displayName(l10n::Lang lang) const {
    if (const SetItemName* item = setItemNameOf(id)) return item->name.in(lang);
    if (const AuxGearBonus* aux = kAuxGearBonus.find(id)) return aux->name.in(lang);
    return nameEn;
}

// Building a record reads kGearSetBonus for its colour. That table is constinit, so it is ready
// however early in the program the catalogue is first requested.
GearCatalog::GearCatalog() {
    items_.reserve(kSetItemNames.size());
    for (const SetItemName& item : kSetItemNames) items_.push_back(gear(item));
}

// Knows set items only, so an auxiliary id gives null here. The pointer leads into items_ and must
// not outlive the catalogue.
const GearDef* GearCatalog::find(QStringView id) const {
    for (const GearDef& def : items_) {
        if (def.id == id) return &def;
    }
    return nullptr;
}

// Built on the first call and shared from then on; the language guarantees that a local static is
// initialised once even if several threads arrive together. Pointers from its find stay valid
// until the program shuts down.
const GearCatalog& gearCatalog() {
    static const GearCatalog catalog;
    return catalog;
}

// Returns a copy, never null. "s1_weapon" comes from the catalogue; "field_boots" gets an empty
// set id, the slot "boots" and that slot's icon and colour; an id in neither table gets itself as
// its name, an empty set and slot, the crate glyph and the unknown colour.
GearDef gearDefOf(QStringView itemId) {
    if (const GearDef* def = gearCatalog().find(itemId)) return *def;
    const QString id = itemId.toString();
    if (const AuxGearBonus* aux = kAuxGearBonus.find(itemId)) {
        const QString slot = QLatin1StringView(aux->slot);
        return GearDef{id, {}, slot, QString::fromUtf8(aux->name.en), slotIcon(slot), auxSlotColor(slot)};
    }
    return GearDef{id, {}, {}, id, kCrateGlyph, kUnknownGearColor};
}

// An unknown set id comes back as its own text, so the empty set id of an auxiliary item gives an
// empty name.
QString gearSetDisplayName(QStringView setId, l10n::Lang lang) {
    const GearSetBonus* set = kGearSetBonus.find(setId);
    return set ? set->name.in(lang) : setId.toString();
}

// Auxiliary items carry their own tier, so they are checked first; their records have no set to
// take it from. Set items use the tier of their set, which does not follow the digit in the id:
// "s3_weapon" ranks below "s2_weapon". An id in neither table gives 0.
int gearTier(QStringView itemId) {
    if (const AuxGearBonus* aux = kAuxGearBonus.find(itemId)) return aux->tier;
    const GearSetBonus* set = kGearSetBonus.find(gearDefOf(itemId).setId);
    return set ? set->tier : 0;
}

std::uint32_t gearColorOf(QStringView itemId) {
    return gearDefOf(itemId).color;
}

// False does not prove a set item, as unknown ids also give false.
bool isAuxGear(QStringView itemId) {
    return kAuxGearBonus.contains(itemId);
}

// Callers must check for null: the costs cover tiers 1 to 4, while gearTier can return 0 for
// unknown gear and 5 or 6 for some auxiliary items.
const EnhanceCostDef* enhanceCostForTier(int tier) {
    for (const EnhanceCostDef& cost : kEnhanceCosts) {
        if (cost.tier == tier) return &cost;
    }
    return nullptr;
}

}  // namespace catalogs
