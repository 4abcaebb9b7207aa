// Item icons in the trade lists and the supply crate: each item draws its own catalog glyph in the
// shipped solid icon font, and Material stand-ins when that font is missing.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/sheets/trade_rows.h"
#include "game_data/gear_catalog.h"
#include "game_data/material_catalog.h"
#include "ui/fonts.h"

namespace {

const QString kAssets = QStringLiteral(VIRNAK_ASSET_DIR);

/// The icon as drawn: its glyph painted in its font and colour on black.
QImage drawn(const hud::CatalogIcon& icon, const QColor& colour = Qt::white) {
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setPen(colour);
    p.setFont(icon.font(28));
    p.drawText(image.rect(), Qt::AlignCenter, icon.text);
    return image;
}

/// The trade rows of an inventory holding every potion and one gear item of each main and auxiliary slot.
QList<sheets::TradeStepRow> everyTradeRow() {
    zone::InventoryState inventory;
    inventory.ready = true;
    inventory.hpPotions = 5;
    inventory.runPotions = 5;
    inventory.aspdPotions = 5;
    inventory.critPotions = 5;
    for (const char* id : {"s1_weapon", "s1_armor", "s1_accessory", "spectre_helmet", "field_boots", "phase_cloak",
                           "servo_gloves", "servo_pants"})
        inventory.stackables.set(QString::fromLatin1(id), 1);
    QList<sheets::TradeStepRow> rows = sheets::tradePotionRows(inventory, {}, l10n::Lang::En);
    rows += sheets::tradeGearRows(inventory, {}, l10n::Lang::En);
    return rows;
}

class CatalogIcons : public testing::Test {
protected:
    void TearDown() override { ui::Fonts::loadItemIcons(kAssets); }
};

TEST_F(CatalogIcons, everyTradedItemDrawsItsOwnGlyphInTheShippedFont) {
    ASSERT_TRUE(ui::Fonts::loadItemIcons(kAssets)) << "the build copies the icon font into the asset folder";
    const QList<sheets::TradeStepRow> rows = everyTradeRow();
    ASSERT_EQ(rows.size(), 12);
    QList<QImage> seen;
    for (const sheets::TradeStepRow& row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        const hud::CatalogIcon icon = hud::catalogIcon(row.icon);
        EXPECT_TRUE(icon.itemFont) << "drawn in the shipped font";
        // Items of one glyph (leg gear and the run potion share the running figure) differ by colour.
        const QImage image = drawn(icon, row.colour);
        EXPECT_NE(image, drawn({QString(), true})) << "the glyph has ink";
        for (const QImage& other : seen) EXPECT_NE(image, other) << "looks like another item";
        seen.append(image);
    }
    // The glyphs the issue names, and the ones the free font lacks replaced by one of the same meaning.
    const struct {
        char32_t catalog;
        char32_t drawn;
    } glyphs[] = {{0xF004, 0xF004}, {0xF70C, 0xF70C}, {0xF504, 0xF504}, {0xF71C, 0xE19B}, {0xF782, 0xF54B},
                  {0xE0C6, 0xF5DC}};
    for (const auto& g : glyphs) {
        EXPECT_EQ(hud::catalogIcon(g.catalog).text, QString::fromUcs4(&g.drawn, 1)) << std::hex << quint32(g.catalog);
        EXPECT_TRUE(QFontMetrics(ui::Fonts::itemIcons(24)).inFontUcs4(g.drawn));
    }
    // Every material and key item of the catalog has a glyph in the font.
    for (const catalogs::MaterialItemDef& m : catalogs::kMaterialCatalog)
        EXPECT_TRUE(hud::catalogIcon(m.icon).itemFont) << m.id;
}

TEST_F(CatalogIcons, withoutTheFontItemsFallBackToMaterialStandIns) {
    ui::Fonts::unloadItemIcons();
    EXPECT_FALSE(ui::Fonts::loadItemIcons(QStringLiteral("/nonexistent")));
    for (const sheets::TradeStepRow& row : everyTradeRow()) {
        const hud::CatalogIcon icon = hud::catalogIcon(row.icon);
        EXPECT_FALSE(icon.itemFont) << row.id.toStdString();
        EXPECT_EQ(icon.text, QString(QChar(hud::glyphForCatalogIcon(row.icon))));
        EXPECT_EQ(icon.font(20).family(), ui::Fonts::icons(20).family());
    }
}

}  // namespace
