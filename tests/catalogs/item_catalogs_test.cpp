/*
 * Pins the rows of the potion and material tables: their order, icons, colours, timings and texts
 * in four languages. Rows are reached either by iterating a catalog or through find(), which gives
 * a pointer to the row or null, so a test that reads fields asserts the pointer first. The
 * expected values are literal copies, so an edit to a table row checked here has to be made in
 * both places.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "catalog_ids.h"
#include "game_data/material_catalog.h"
#include "game_data/potion_catalog.h"

namespace catalogs {
namespace {

using l10n::Lang;

// The list comparison covers order as well as content, so swapping two rows fails even when no id
// is added or lost.
TEST(PotionCatalog, iteratesInItsFixedOrder) {
    EXPECT_EQ(idsOf(kPotionCatalog),
              (QStringList{"potion_hp", "potion_run", "potion_atkspeed", "potion_crit"}));
}

TEST(PotionCatalog, rowsCarryTheirLookAndTiming) {
    const PotionDef* hp = kPotionCatalog.find(u"potion_hp");
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->name(), "HP Potion");
    EXPECT_EQ(hp->icon, 61444u);
    EXPECT_EQ(hp->color, 0xFFFF5252u);
    EXPECT_EQ(hp->durationTicks, 0);
    const PotionDef* crit = kPotionCatalog.find(u"potion_crit");
    ASSERT_NE(crit, nullptr);
    EXPECT_EQ(crit->shortLabel(), "Crit");
    EXPECT_EQ(crit->durationTicks, 900);
    // Covers the whole table, not just the two rows looked up above, so a potion added with a
    // cooldown fails here.
    for (const PotionDef& potion : kPotionCatalog) EXPECT_EQ(potion.cooldownTicks, 0);
}

TEST(PotionCatalog, textsInEachLanguage) {
    const PotionDef* run = kPotionCatalog.find(u"potion_run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->displayLabel(Lang::Ja), "ダッシュポーション");
    EXPECT_EQ(run->displayShortLabel(Lang::Ko), "달리기");
    EXPECT_EQ(run->displayDesc(Lang::Zh), "使用时奔跑（未使用=步行）");
    EXPECT_EQ(run->displayDesc(Lang::En), "Run while active (walk when unused)");
    const PotionDef* hp = kPotionCatalog.find(u"potion_hp");
    ASSERT_NE(hp, nullptr);
    for (Lang lang : {Lang::En, Lang::Ko, Lang::Ja, Lang::Zh}) EXPECT_EQ(hp->displayShortLabel(lang), "HP");
}

// Lookup is an exact match: a null string, upper case and a trailing space all miss, so callers
// must pass ids unmodified.
TEST(ItemCatalogs, unknownIdsHaveNoRow) {
    for (const QString& id :
         {QString("potion_mp"), QString(), QString("POTION_HP"), QString("material_scrap_part ")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(kPotionCatalog.find(id), nullptr);
        EXPECT_EQ(kMaterialCatalog.find(id), nullptr);
    }
    // Potions and materials do not overlap, so the potion-first lookup order is never ambiguous.
    for (const PotionDef& potion : kPotionCatalog) EXPECT_EQ(kMaterialCatalog.find(potion.id), nullptr);
}

TEST(MaterialCatalog, iteratesInItsFixedOrder) {
    EXPECT_EQ(idsOf(kMaterialCatalog),
              (QStringList{"material_broken_battery", "material_scrap_part", "material_damaged_circuit_board",
                           "material_data_fragment", "material_hbm4_stack", "material_2nm_processor_die",
                           "material_ai_gpu_module", "material_npu_chip", "material_silicon_photonics",
                           "keyitem_agi256_auth", "keyitem_photonics_module", "container_recovered_supply"}));
}

// Both lists are filled in table order, so the two key items are expected in the order of their
// rows. Plain materials land in neither list.
TEST(MaterialCatalog, onlyTheSupplyCrateIsAContainer) {
    QStringList containers;
    QStringList keyItems;
    for (const MaterialItemDef& item : kMaterialCatalog) {
        if (item.category == MaterialCategory::container) containers << QString::fromLatin1(item.id);
        if (item.category == MaterialCategory::keyitem) keyItems << QString::fromLatin1(item.id);
    }
    EXPECT_EQ(containers, QStringList{"container_recovered_supply"});
    EXPECT_EQ(keyItems, (QStringList{"keyitem_agi256_auth", "keyitem_photonics_module"}));
    EXPECT_EQ(toString(MaterialCategory::keyitem), "MaterialCategory.keyitem");
    EXPECT_EQ(toString(MaterialCategory::material), "MaterialCategory.material");
}

// An icon does not identify a material. These two rows share 62171 and differ in colour, so code
// that tells items apart must use the id.
TEST(MaterialCatalog, sharedIconDifferentColours) {
    const MaterialItemDef* board = kMaterialCatalog.find(u"material_damaged_circuit_board");
    const MaterialItemDef* die = kMaterialCatalog.find(u"material_2nm_processor_die");
    ASSERT_TRUE(board && die);
    EXPECT_EQ(board->icon, 62171u);
    EXPECT_EQ(die->icon, 62171u);
    EXPECT_EQ(board->color, 0xFF66BB6Au);
    EXPECT_EQ(die->color, 0xFFEF5350u);
}

TEST(MaterialCatalog, labelsInEachLanguage) {
    const MaterialItemDef* crate = kMaterialCatalog.find(u"container_recovered_supply");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->displayLabel(Lang::En), crate->name());
    EXPECT_EQ(crate->displayLabel(Lang::Ko), crate->nameKo());
    EXPECT_EQ(crate->nameKo(), "회수 보급 상자");
    EXPECT_EQ(crate->displayLabel(Lang::Ja), "回収補給ボックス");
    EXPECT_EQ(crate->displayLabel(Lang::Zh), "回收补给箱");
    // The field is a C string, so the characters are compared; EXPECT_EQ would compare addresses.
    EXPECT_STREQ(crate->rarity, "common");
}

}  // namespace
}  // namespace catalogs
