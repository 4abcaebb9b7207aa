/*
 * Pins the gear tables and the lookups over them: items, set bonuses, tiers, enhancement costs,
 * effect texts and slot looks. An item id leads to a GearDef, whose colour comes from its set or,
 * for auxiliary gear, from its slot. Lookups by text answer an unknown id with a fallback, mostly
 * the id itself, while the cost lookup returns null. Several expected values are orders or numbers
 * that do not follow from the ids, so they are spelled out here.
 */
#include "game_data/gear_catalog.h"

#include <gtest/gtest.h>

#include "catalog_ids.h"
#include "game_data/gear_slots.h"
#include "game_data/gear_stats.h"

namespace catalogs {
namespace {

using l10n::Lang;

// Used where a fallback has to be the same in every language.
constexpr Lang kAllLangs[] = {Lang::En, Lang::Ko, Lang::Ja, Lang::Zh};

TEST(GearCatalog, listsTheTwelveSetItemsInSetThenSlotOrder) {
    EXPECT_EQ(idsOf(gearCatalog()), (QStringList{"s1_weapon", "s1_armor", "s1_accessory", "s2_weapon",
                                                 "s2_armor", "s2_accessory", "s3_weapon", "s3_armor",
                                                 "s3_accessory", "s4_weapon", "s4_armor", "s4_accessory"}));
}

// s3 comes before s2 because it is tier 2 and s2 is tier 3. Code that walks this table must not
// take the position for the set's number.
TEST(GearCatalog, setBonusesAreInTierOrderNotIdOrder) {
    QStringList ids;
    QList<int> tiers;
    for (const GearSetBonus& set : kGearSetBonus) {
        ids << QString::fromLatin1(set.id);
        tiers << set.tier;
    }
    EXPECT_EQ(ids, (QStringList{"s1", "s3", "s2", "s4"}));
    EXPECT_EQ(tiers, (QList<int>{1, 2, 3, 4}));
}

TEST(GearCatalog, setItemTakesItsSetColourAndSlotIcon) {
    const GearDef def = gearDefOf(u"s3_armor");
    EXPECT_EQ(def.id, "s3_armor");
    EXPECT_EQ(def.setId, "s3");
    EXPECT_EQ(def.slot, "armor");
    EXPECT_EQ(def.nameEn, "Chrome Frame");
    // The icon goes with the slot: armor, weapon and accessory each have their own, as the two
    // lookups below show for other sets.
    EXPECT_EQ(def.icon, 61746u);
    EXPECT_EQ(def.color, 0xFFBDBDBDu);
    EXPECT_EQ(gearDefOf(u"s4_weapon").icon, 63260u);
    EXPECT_EQ(gearDefOf(u"s2_accessory").icon, 62373u);
    EXPECT_EQ(gearColorOf(u"s1_weapon"), 0xFFFF7043u);
}

TEST(GearCatalog, auxiliaryItemTakesItsSlotLookAndNoSet) {
    struct Case {
        const char16_t* id;
        const char* slot;
        char32_t icon;
        std::uint32_t color;
    };
    const Case cases[] = {
        {u"scout_helmet", "helmet", 63495, 0xFFFFCA28},  {u"obsidian_shroud", "cloak", 62724, 0xFF66BB6A},
        {u"arc_gauntlets", "gloves", 63198, 0xFFEF5350}, {u"warp_pants", "legs", 63244, 0xFF26C6DA},
        {u"field_boots", "boots", 63362, 0xFFAB47BC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.id).toStdString());
        const GearDef def = gearDefOf(c.id);
        // An empty setId separates auxiliary gear from set items, but unknown ids have one too, so
        // isAuxGear is needed to tell those two apart.
        EXPECT_TRUE(def.setId.isEmpty());
        EXPECT_EQ(def.slot, c.slot);
        EXPECT_EQ(def.icon, c.icon);
        EXPECT_EQ(def.color, c.color);
        EXPECT_TRUE(isAuxGear(c.id));
    }
    EXPECT_EQ(gearDefOf(u"obsidian_shroud").nameEn, "Obsidian Shroud");
}

TEST(GearCatalog, unknownIdsArePlaceholdersNamedByThemselves) {
    // Near misses as well as plain strangers: a set item of a set that does not exist, and a real
    // id with a leading space, which is not trimmed.
    for (const QString& id : {QString("s5_weapon"), QString(), QString("potion_hp"), QString(" s1_weapon")}) {
        SCOPED_TRACE(id.toStdString());
        const GearDef def = gearDefOf(id);
        EXPECT_EQ(def.id, id);
        EXPECT_TRUE(def.setId.isEmpty());
        EXPECT_TRUE(def.slot.isEmpty());
        EXPECT_EQ(def.icon, kCrateGlyph);
        EXPECT_EQ(def.color, 0xFFFFAB40u);
        for (Lang lang : kAllLangs) EXPECT_EQ(def.displayName(lang), id);
        // Tier 0 stands for no tier, and enhanceCostForTier(0) is null, so an unknown item leads
        // to no cost.
        EXPECT_EQ(gearTier(id), 0);
        EXPECT_FALSE(isAuxGear(id));
        EXPECT_TRUE(gearEffectLines(id, 57).isEmpty());
    }
}

TEST(GearCatalog, namesItemsAndSetsInEachLanguage) {
    const GearDef blade = gearDefOf(u"s4_weapon");
    EXPECT_EQ(blade.displayName(Lang::En), "Geminian Blade");
    EXPECT_EQ(blade.displayName(Lang::Ko), "제미니안 블레이드");
    EXPECT_EQ(blade.displayName(Lang::Ja), "ジェミニアン・ブレード");
    EXPECT_EQ(blade.displayName(Lang::Zh), "杰米尼安之刃");
    const GearDef boots = gearDefOf(u"vital_boots");
    EXPECT_EQ(boots.displayName(Lang::Ko), "생명 부츠");
    EXPECT_EQ(boots.displayName(Lang::Zh), "生命战靴");

    EXPECT_EQ(gearSetDisplayName(u"s3", Lang::Zh), "克罗姆");
    EXPECT_EQ(gearSetDisplayName(u"s2", Lang::Ja), "クォンタム");
    EXPECT_EQ(gearSetDisplayName(u"s1", Lang::En), "Vector");
    // An unknown set is named by its own id, as unknown items are.
    for (Lang lang : kAllLangs) EXPECT_EQ(gearSetDisplayName(u"s9", lang), "s9");
}

TEST(GearCatalog, tiersFollowTheSetBonusNotTheSetNumber) {
    EXPECT_EQ(gearTier(u"s1_weapon"), 1);
    EXPECT_EQ(gearTier(u"s2_armor"), 3);
    EXPECT_EQ(gearTier(u"s3_armor"), 2);
    EXPECT_EQ(gearTier(u"s4_accessory"), 4);
    // Auxiliary items have tiers of their own, which can lie above the four set tiers: 6 here.
    EXPECT_EQ(gearTier(u"warp_pants"), 6);
    EXPECT_EQ(gearTier(u"obsidian_shroud"), 3);
}

TEST(GearCatalog, enhancementCostsByTier) {
    struct Case {
        int tier;
        const char* material;
        int count;
        int batteries;
    };
    // Tiers 3 and 4 use the same material, and tier 4 takes twice the amount: 10 instead of 5,
    // with 4 batteries instead of 2.
    const Case cases[] = {{1, "material_scrap_part", 5, 2},
                          {2, "material_damaged_circuit_board", 5, 2},
                          {3, "material_data_fragment", 5, 2},
                          {4, "material_data_fragment", 10, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier);
        const EnhanceCostDef* cost = enhanceCostForTier(c.tier);
        // Must stop the test on null, because the lines below dereference the pointer. Other
        // callers need the same check, as tiers 0 and 5 have no row.
        ASSERT_NE(cost, nullptr);
        EXPECT_STREQ(cost->materialId, c.material);
        EXPECT_EQ(cost->materialCount, c.count);
        EXPECT_EQ(cost->batteryCount, c.batteries);
    }
    EXPECT_EQ(enhanceCostForTier(0), nullptr);
    EXPECT_EQ(enhanceCostForTier(5), nullptr);
}

TEST(GearEffectLines, setAndAuxiliaryItems) {
    struct Case {
        const char16_t* id;
        int baseAttack;
        QStringList lines;
    };
    // With a positive base attack the bonus is shown in points, cut to a whole number: 10% of 57
    // is 5.7, shown as +5, and 12% is 6.84, shown as +6. With zero or a negative base there is
    // nothing to take a share of, so the percentage itself is shown. A single set item lists the
    // bonus of its whole set, so s1_weapon and s1_armor give the same lines.
    const Case cases[] = {
        {u"s1_weapon", 57, {"ATK +5", "DEF +100", "AS +20", "CRIT +5%"}},
        {u"s1_weapon", 0, {"ATK +10%", "DEF +100", "AS +20", "CRIT +5%"}},
        {u"s1_armor", -3, {"ATK +10%", "DEF +100", "AS +20", "CRIT +5%"}},
        {u"s2_accessory", 100, {"ATK +30", "DEF +300", "AS +50", "CRIT +15%"}},
        {u"obsidian_shroud", 57, {"DEF +80"}},
        {u"singularity_gauntlets", 0, {"ATK +12%", "CRIT +5%"}},
        {u"singularity_gauntlets", 57, {"ATK +6", "CRIT +5%"}},
        {u"vital_boots", 0, {"HP +5%"}},
        {u"spectre_helmet", 0, {"EVA +5%"}},
        {u"warp_pants", 0, {"MOVE +8%"}},
    };
    for (const Case& c : cases) {
        // The base attack is part of the trace because the same id appears with different ones.
        SCOPED_TRACE(QString::fromUtf16(c.id).toStdString() + " @" + std::to_string(c.baseAttack));
        EXPECT_EQ(gearEffectLines(c.id, c.baseAttack), c.lines);
    }
}

TEST(GearSlots, labelsColoursAndIcons) {
    EXPECT_EQ(slotLabel(u"accessory", Lang::Ja), "アクセサリー");
    EXPECT_EQ(slotLabel(u"legs", Lang::Ko), "바지");
    EXPECT_EQ(slotLabel(u"boots", Lang::Zh), "战靴");
    EXPECT_EQ(slotLabel(u"armor", Lang::En), "Armor");
    // A slot without a label is shown by its own name.
    for (Lang lang : kAllLangs) EXPECT_EQ(slotLabel(u"ring", lang), "ring");

    EXPECT_EQ(tabColor(u"armor"), 0xFF6FA8FFu);
    EXPECT_EQ(tabColor(u"helmet"), 0xFFFFCA28u);
    EXPECT_EQ(tabColor(u"potions"), 0xFFFF5252u);
    EXPECT_EQ(tabColor(u"parts"), 0xFF2FE0C6u);
    // An empty name gets the same colour as the parts tab.
    EXPECT_EQ(tabColor(u""), 0xFF2FE0C6u);

    EXPECT_EQ(slotIconFallback(u"helmet"), 63495u);
    EXPECT_EQ(slotIconFallback(u"boots"), 63362u);
    // Weapon is a real slot, and gearDefOf gives its items an icon, yet this fallback returns the
    // crate for it just as for the unknown wings.
    EXPECT_EQ(slotIconFallback(u"weapon"), kCrateGlyph);
    EXPECT_EQ(slotIconFallback(u"wings"), kCrateGlyph);
}

TEST(GearSlots, auxiliarySlotsInTheirFixedOrder) {
    QStringList order;
    for (const char* slot : kAuxSlotOrder) order << QString::fromLatin1(slot);
    EXPECT_EQ(order, (QStringList{"helmet", "cloak", "gloves", "legs", "boots"}));
    for (const char* slot : kAuxSlotOrder) {
        // Each name in the order list must also be a row of kGearSlots in the auxiliary group, so
        // the two tables have to be changed together.
        const GearSlotDef* def = kGearSlots.find(slot);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->group, GearSlotGroup::auxiliary);
    }
}

}  // namespace
}  // namespace catalogs
