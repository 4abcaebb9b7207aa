// Item icons in the trade lists, the supply crate, the gear sheet's tiles and the reward toasts: each item
// draws its own catalog glyph in the shipped solid icon font, and Material stand-ins when that font is
// missing.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/reward_toast_layer.h"
#include "features/game/sheets/gear_sheet.h"
#include "features/game/sheets/trade_rows.h"
#include "game_data/gear_catalog.h"
#include "game_data/gear_slots.h"
#include "game_data/material_catalog.h"
#include "game_data/potion_catalog.h"
#include "gear_desk.h"
#include "sheets_fixture.h"
#include "ui/fonts.h"

namespace {

// The macro has to expand to a string literal, because QStringLiteral builds the string at compile
// time; a path known only at run time would not compile here.
const QString kAssets = QStringLiteral(VIRNAK_ASSET_DIR);

/// The icon as drawn: its glyph painted in its font and colour on black.
QImage drawn(const hud::CatalogIcon& icon, const QColor& colour = Qt::white) {
    QImage image(40, 40, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels. Without this fill two drawings of one glyph could
    // differ at random and the image comparisons would mean nothing.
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
    // Three pieces of the s1 set and five auxiliary items. With the four potions above they make
    // the 12 rows that the first test counts.
    for (const char* id : {"s1_weapon", "s1_armor", "s1_accessory", "spectre_helmet", "field_boots", "phase_cloak",
                           "servo_gloves", "servo_pants"})
        inventory.stackables.set(QString::fromLatin1(id), 1);
    QList<sheets::TradeStepRow> rows = sheets::tradePotionRows(inventory, {}, l10n::Lang::En);
    rows += sheets::tradeGearRows(inventory, {}, l10n::Lang::En);
    return rows;
}

class CatalogIcons : public testing::Test {
protected:
    // The item font is held by ui::Fonts, not by the fixture, so a test that unloads it changes
    // what the next one sees. Loading it again after each test keeps the tests independent of
    // their order.
    void TearDown() override { ui::Fonts::loadItemIcons(kAssets); }
};

// Compares pictures as well as code points, since two different codes can still look alike. Each
// row's image is checked against a blank canvas and against every row before it, which makes 66
// pairs for 12 rows.
TEST_F(CatalogIcons, everyTradedItemDrawsItsOwnGlyphInTheShippedFont) {
    ASSERT_TRUE(ui::Fonts::loadItemIcons(kAssets)) << "the build copies the icon font into the asset folder";
    const QList<sheets::TradeStepRow> rows = everyTradeRow();
    // 4 potions and 8 gear items. A missing row has to stop the test, because the loop would still
    // pass with fewer rows while proving less.
    ASSERT_EQ(rows.size(), 12);
    QList<QImage> seen;
    for (const sheets::TradeStepRow& row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        const hud::CatalogIcon icon = hud::catalogIcon(row.icon);
        EXPECT_TRUE(icon.itemFont) << "drawn in the shipped font";
        // Items of one glyph (leg gear and the run potion share the running figure) differ by colour.
        const QImage image = drawn(icon, row.colour);
        // An empty text leaves the canvas plain black, so an equal image means that the glyph
        // painted nothing visible.
        EXPECT_NE(image, drawn({QString(), true})) << "the glyph has ink";
        for (const QImage& other : seen) EXPECT_NE(image, other) << "looks like another item";
        seen.append(image);
    }
    // The glyphs the issue names, and the ones the free font lacks replaced by one of the same meaning.
    const struct {
        // The code the catalog stores, which is only a key. The next field is what must reach the
        // screen: 0xF71C comes out as 0xE19B, while 0xF004 stays itself.
        char32_t catalog;
        char32_t drawn;
    } glyphs[] = {{0xF004, 0xF004}, {0xF70C, 0xF70C}, {0xF504, 0xF504}, {0xF71C, 0xE19B}, {0xF782, 0xF54B},
                  {0xE0C6, 0xF5DC}};
    for (const auto& g : glyphs) {
        // The length 1 is required: the code point is a single char32_t with no terminator behind
        // it.
        EXPECT_EQ(hud::catalogIcon(g.catalog).text, QString::fromUcs4(&g.drawn, 1)) << std::hex << quint32(g.catalog);
        // The mapping could name a code point that the font does not hold, so the loaded font is
        // asked as well.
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
        // Text and family are checked together, because the right code point in the wrong font
        // would still draw a wrong picture or none.
        EXPECT_EQ(icon.font(20).family(), ui::Fonts::icons(20).family());
    }
}

/// The catalog glyph an item id is drawn with.
char32_t catalogGlyphOf(const QString& id) {
    // The potion and material lookups answer null for an id they don't know, so they are tried
    // first. Gear comes last and takes whatever is left, with no null check.
    if (const auto* potion = catalogs::kPotionCatalog.find(id)) return potion->icon;
    if (const auto* material = catalogs::kMaterialCatalog.find(id)) return material->icon;
    return catalogs::gearDefOf(id).icon;
}

/// One gear item of every slot, crates, parts and every potion: what the screens below draw.
class ItemIconsOnScreens : public sheets_test::SheetsTest {
protected:
    void SetUp() override {
        SheetsTest::SetUp();
        ASSERT_TRUE(ui::Fonts::loadItemIcons(kAssets));
        connect(alice, QStringLiteral("alice"));
        desk.items = {{"s1_weapon", 1}, {"s1_armor", 1}, {"s1_accessory", 1}, {"spectre_helmet", 1},
                      {"field_boots", 1}, {"phase_cloak", 1}, {"servo_gloves", 1}, {"servo_pants", 1}};
        desk.materials = {{"container_recovered_supply", 2}, {"material_scrap_part", 7},
                          {"material_broken_battery", 3}, {"material_npu_chip", 1}};
        // The revision is read before the line is sent. Read afterwards, it could already be the
        // new one, and the wait for a higher number would run out.
        const int before = alice.game->inventory.value().revision;
        peer.sendLine(desk.inv(), peerClient(QStringLiteral("alice")));
        ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().revision > before; }));
    }

    /// The icon labels (named "itemIcon") inside each tile of `sheet` whose name starts with `prefix`,
    /// by item id.
    static std::map<QString, QLabel*> tileIcons(QWidget* sheet, const QString& prefix) {
        std::map<QString, QLabel*> icons;
        for (QWidget* tile : sheet->findChildren<QWidget*>()) {
            // A tab change can leave tiles of another body in the widget tree. Counting hidden
            // ones would mix two tabs.
            if (!tile->objectName().startsWith(prefix) || !tile->isVisible()) continue;
            // The rest of the name is the item id: "gearTile_s1_weapon" gives "s1_weapon". A tile
            // without an icon label is stored as null, so the caller can report it by id instead
            // of missing it.
            icons[tile->objectName().mid(prefix.size())] = tile->findChild<QLabel*>(QStringLiteral("itemIcon"));
        }
        return icons;
    }

    sheets_test::GearDesk desk;
    sheets_test::Client alice;
    // Declared last, so it is destroyed first, before the client whose game the sheet was given.
    std::optional<QCoro::Task<>> showing;
};

TEST_F(ItemIconsOnScreens, gearSheetTilesDrawEachItemsOwnGlyph) {
    showing.emplace(sheets::showGearPaperdollSheet(*navigator, *alice.game, l10n::Lang::En, {}));
    pump();
    auto* sheet = dynamic_cast<sheets::GearSheet*>(find(QStringLiteral("gearSheet")));
    ASSERT_NE(sheet, nullptr);
    const struct {
        sheets::GearSheet::Section section;
        const char* tilePrefix;
        // How many visible tiles the tab must show. The armor tab gives 1 although five auxiliary
        // items are owned, since only the open sub-tab's slot is listed.
        int tiles;
    } tabs[] = {
        {sheets::GearSheet::Section::armor, "gearTile_", 1},       // the helmet sub-tab
        {sheets::GearSheet::Section::parts, "materialTile_", 4},
        {sheets::GearSheet::Section::potions, "potionTile_", 4},
    };
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.tilePrefix);
        sheet->selectSection(tab.section);
        pump();
        const auto icons = tileIcons(sheet, QString::fromLatin1(tab.tilePrefix));
        // Without this count an empty map would skip the loop and the tab would pass unchecked.
        ASSERT_EQ(int(icons.size()), tab.tiles);
        for (const auto& [id, label] : icons) {
            SCOPED_TRACE(id.toStdString());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), hud::catalogIcon(catalogGlyphOf(id)).text);
            EXPECT_EQ(label->font().family(), ui::Fonts::itemIcons(20).family());
        }
    }
    // Every auxiliary slot's item, each sub-tab in turn: no two slots share a glyph.
    sheet->selectSection(sheets::GearSheet::Section::armor);
    pump();
    QStringList glyphs;
    for (const char* slot : {"helmet", "cloak", "gloves", "legs", "boots"}) {
        QAbstractButton* tab = nullptr;
        // Several buttons can carry the same name while a body is being replaced; the last visible
        // one is clicked.
        for (auto* b : sheet->findChildren<QAbstractButton*>(QStringLiteral("slotTab_") + QLatin1String(slot)))
            if (b->isVisible()) tab = b;
        ASSERT_NE(tab, nullptr) << slot;
        QTest::mouseClick(tab, Qt::LeftButton);
        pump();
        const auto icons = tileIcons(sheet, QStringLiteral("gearTile_"));
        ASSERT_EQ(icons.size(), 1u) << slot;
        glyphs << icons.begin()->second->text();
    }
    // Five glyphs must still be five after duplicates go. If cloak and gloves shared one, 4 would
    // be left.
    glyphs.removeDuplicates();
    EXPECT_EQ(glyphs.size(), 5);
}

// Two slots are filled and three are left empty, so one sheet shows both sources of an icon: the
// worn item's catalog glyph and the slot's own fallback.
TEST_F(ItemIconsOnScreens, paperDollSlotsDrawTheWornItemsIconOrTheSlotsOwn) {
    desk.worn = {{"helmet", "spectre_helmet"}, {"boots", "field_boots"}};
    const int before = alice.game->inventory.value().revision;
    peer.sendLine(desk.inv(), peerClient(QStringLiteral("alice")));
    ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().revision > before; }));
    showing.emplace(sheets::showGearPaperdollSheet(*navigator, *alice.game, l10n::Lang::En, {}));
    pump();
    auto* sheet = dynamic_cast<sheets::GearSheet*>(find(QStringLiteral("gearSheet")));
    ASSERT_NE(sheet, nullptr);
    sheet->selectSection(sheets::GearSheet::Section::armor);
    pump();
    const struct {
        const char* slot;
        char32_t glyph;
    } cases[] = {
        {"helmet", catalogGlyphOf(QStringLiteral("spectre_helmet"))},
        {"boots", catalogGlyphOf(QStringLiteral("field_boots"))},
        {"cloak", catalogs::slotIconFallback(u"cloak")},
        {"gloves", catalogs::slotIconFallback(u"gloves")},
        {"legs", catalogs::slotIconFallback(u"legs")},
    };
    QStringList shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        QWidget* box = nullptr;
        for (QWidget* w : sheet->findChildren<QWidget*>(QStringLiteral("slotBox_") + QLatin1String(c.slot)))
            if (w->isVisible()) box = w;
        ASSERT_NE(box, nullptr);
        auto* icon = box->findChild<QLabel*>(QStringLiteral("slotIcon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->text(), hud::catalogIcon(c.glyph).text);
        shown << icon->text();
    }
    shown.removeDuplicates();
    EXPECT_EQ(shown.size(), 5) << "each slot its own icon";
}

TEST_F(ItemIconsOnScreens, rewardToastsDrawEachDropsOwnGlyph) {
    hud::RewardToastLayer layer(*alice.game, navigator);
    layer.resize(navigator->size());
    layer.show();
    const QStringList drops{QStringLiteral("s1_weapon"),          QStringLiteral("spectre_helmet"),
                            QStringLiteral("material_scrap_part"), QStringLiteral("container_recovered_supply"),
                            QStringLiteral("potion_crit")};
    for (const QString& id : drops) {
        // lastDrop holds a single value, so each drop is set and pumped in turn; setting all five
        // first would leave just the last one to read.
        alice.game->lastDrop.setValue(zone::DropEvent{.itemId = id, .count = 2});
        pump();
    }
    std::map<QString, QWidget*> icons;
    for (QWidget* chip : layer.findChildren<QWidget*>(QStringLiteral("reward-toast")))
        icons[chip->property("itemId").toString()] = chip->findChild<QWidget*>(QStringLiteral("toast-icon"));
    // All five toasts have to be on screen together, so a later drop may not push out an earlier
    // one.
    ASSERT_EQ(icons.size(), size_t(drops.size()));
    for (const QString& id : drops) {
        SCOPED_TRACE(id.toStdString());
        // The index operator adds a null entry for an unknown id, so this catches a toast that
        // never came as well as one without an icon.
        ASSERT_NE(icons[id], nullptr);
        // The toast icon is read through its dynamic properties, because it is looked up as a
        // plain widget and has no label text to ask for.
        EXPECT_EQ(icons[id]->property("glyph").toString(), hud::catalogIcon(catalogGlyphOf(id)).text);
        EXPECT_TRUE(icons[id]->property("itemFont").toBool());
    }
}

}  // namespace
