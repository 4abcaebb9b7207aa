// The gear sheet's set cards and tab counts, and the sheet equipping, removing and enhancing sets
// through the zone peer, which keeps the inventory like the zone server.
#include <QLabel>
#include <QAbstractButton>
#include <QMap>
#include <QTest>

#include "features/game/hud/gear_catalog.h"
#include "features/game/sheets/gear_mannequin.h"
#include "features/game/sheets/gear_sheet.h"
#include "sheets_fixture.h"

namespace {

using sheets::GearSheet;
using sheets::SetCardModel;

zone::InventoryState owning(std::initializer_list<const char*> items) {
    zone::InventoryState inv;
    for (const char* id : items) inv.stackables.add(QLatin1String(id), 1);
    return inv;
}

TEST(SetCardModel, ownedMissingWornAndTheEnhanceButton) {
    zone::InventoryState inv = owning({"s4_weapon", "s4_armor", "s1_weapon", "s1_armor", "s1_accessory"});
    const SetCardModel s4 = sheets::setCardModel(QStringLiteral("s4"), inv);
    EXPECT_EQ(s4.owned, 2);
    EXPECT_FALSE(s4.complete);
    EXPECT_EQ(s4.missingSlots, QStringList{QStringLiteral("accessory")});
    EXPECT_EQ(s4.tier, 4);
    EXPECT_EQ(s4.enhance, SetCardModel::Enhance::hidden);

    inv.weapon = QStringLiteral("s1_weapon");
    inv.armor = QStringLiteral("s1_armor");
    inv.accessory = QStringLiteral("s1_accessory");
    struct Case {
        int level, scrap, batteries;
        SetCardModel::Enhance expected;
    };
    const Case cases[] = {
        {2, 5, 2, SetCardModel::Enhance::affordable},
        {2, 4, 2, SetCardModel::Enhance::needMaterials},
        {0, 5, 1, SetCardModel::Enhance::needMaterials},
        {3, 50, 50, SetCardModel::Enhance::max},
    };
    for (const Case& c : cases) {
        zone::InventoryState worn = inv;
        worn.setEnhanceLevels.set(QStringLiteral("s1"), c.level);
        worn.materials.set(QStringLiteral("material_scrap_part"), c.scrap);
        worn.materials.set(QStringLiteral("material_broken_battery"), c.batteries);
        const SetCardModel s1 = sheets::setCardModel(QStringLiteral("s1"), worn);
        EXPECT_TRUE(s1.worn);
        EXPECT_EQ(s1.level, c.level);
        EXPECT_EQ(s1.enhance, c.expected) << c.level << " " << c.scrap << " " << c.batteries;
    }
}

TEST(GearTabCounts, setsArmorPartsWithoutCratesAndPotions) {
    zone::InventoryState inv = owning({"s1_weapon", "s2_armor"});
    inv.stackables.set(QStringLiteral("s1_weapon"), 2);
    inv.materials.set(QStringLiteral("material_scrap_part"), 4);
    inv.materials.set(QStringLiteral("container_recovered_supply"), 9);
    inv.materials.set(QStringLiteral("something_new"), 2);
    inv.hpPotions = 3;
    inv.critPotions = 1;
    const sheets::GearTabCounts counts = sheets::gearTabCounts(inv);
    EXPECT_EQ(counts.sets, 3);
    EXPECT_EQ(counts.armor, 0);
    EXPECT_EQ(counts.parts, 6) << "crates left out, unknown ids counted";
    EXPECT_EQ(counts.potions, 4);
}

/// The zone server's gear desk: the character's items, worn slots, materials and set levels.
struct GearDesk {
    QMap<QString, int> items;
    QMap<QString, QString> worn;  // slot -> item
    QMap<QString, int> materials;
    QMap<QString, int> levels;
    int revision = 1;

    static QString csv(const QMap<QString, int>& m) {
        QStringList parts;
        for (auto it = m.begin(); it != m.end(); ++it) parts << it.key() + ":" + QString::number(it.value());
        return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(','));
    }
    QString slot(const char* name) const { return worn.value(QLatin1String(name), QStringLiteral("-")); }
    QString inv() {
        return QStringLiteral("INV 3 1 0 %1 %2 %3 %4 0 %5 %6 %7 %8 %9 %10 %11 %12")
            .arg(csv(items), slot("weapon"), slot("armor"), slot("accessory"), slot("cloak"), slot("gloves"),
                 slot("legs"), slot("helmet"), slot("boots"), csv(materials), csv(levels))
            .arg(++revision);
    }
    /// Answers one command; the lines to send back.
    QStringList onCommand(const QStringList& t) {
        const QString& kind = t.first();
        if (kind == QLatin1String("EQUIP")) {
            const QString id = t.value(2);
            worn[id.section('_', 1)] = id;
            return {inv()};
        }
        if (kind == QLatin1String("UNEQUIP")) {
            worn.remove(t.value(2));
            return {inv()};
        }
        if (kind == QLatin1String("ENHANCE")) {
            const QString set = t.value(2);
            if (materials.value("material_scrap_part") < 5 || materials.value("material_broken_battery") < 2)
                return {QStringLiteral("ENH %1 %2 0 need_material").arg(set).arg(levels.value(set))};
            materials["material_scrap_part"] -= 5;
            materials["material_broken_battery"] -= 2;
            levels[set] += 1;
            return {QStringLiteral("ENH %1 %2 1").arg(set).arg(levels.value(set)), inv()};
        }
        return {};
    }
};

class GearSheetTest : public sheets_test::SheetsTest {
protected:
    void SetUp() override {
        SheetsTest::SetUp();
        peer.setCommandHandler([this](const zonepeer::PeerClient& c, const QStringList& t) {
            for (const QString& line : desk.onCommand(t)) peer.sendLine(line, c);
        });
        connect(alice, QStringLiteral("alice"));
        desk.items = {{"s1_weapon", 1}, {"s1_armor", 1}, {"s1_accessory", 1}, {"s4_weapon", 1}};
        desk.materials = {{"material_scrap_part", 7}, {"material_broken_battery", 3}};
        sendInventory();
    }
    void sendInventory() {
        const int before = alice.game->inventory.value().revision;
        peer.sendLine(desk.inv(), peerClient(QStringLiteral("alice")));
        ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().revision > before; }));
    }
    void open(l10n::Lang lang = l10n::Lang::En) {
        showing.emplace(sheets::showGearPaperdollSheet(*navigator, *alice.game, lang,
                                                       [this](const QString& text) { spoken << text; }));
        pump();
        ASSERT_NE(sheet(), nullptr);
    }
    GearSheet* sheet() const { return dynamic_cast<GearSheet*>(find(QStringLiteral("gearSheet"))); }
    QWidget* card(const QString& set) const {
        QWidget* content = sheet()->findChild<QWidget*>(QStringLiteral("gearSheetContent"));
        for (QWidget* w : sheet()->findChildren<QWidget*>(QStringLiteral("setCard_") + set))
            if (w->isVisible() && content && content->isAncestorOf(w)) return w;
        return nullptr;
    }
    void tapCard(const QString& set) {
        QWidget* c = card(set);
        ASSERT_NE(c, nullptr) << set.toStdString();
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(10, 10));
        pump();
    }
    QStringList sentOf(const char* kind) const {
        QStringList lines;
        for (const auto& r : peer.receivedOfKind(QLatin1String(kind))) lines << r.line.section(' ', 2);
        return lines;
    }

    GearDesk desk;
    sheets_test::Client alice;
    QStringList spoken;
    std::optional<QCoro::Task<>> showing;
};

TEST_F(GearSheetTest, equippingAFullSetSendsThreeEquipsAndRemovingItThreeUnequips) {
    open();
    EXPECT_EQ(card(QStringLiteral("default"))->findChild<QLabel*>(QStringLiteral("defaultState"))->text(),
              QStringLiteral("Equipped"));
    EXPECT_EQ(card(QStringLiteral("s1"))->findChild<QLabel*>(QStringLiteral("setOwned"))->text(), QStringLiteral("3/3"));
    tapCard(QStringLiteral("default"));
    EXPECT_TRUE(sentOf("UNEQUIP").isEmpty()) << "nothing to remove";

    tapCard(QStringLiteral("s1"));
    EXPECT_EQ(sheet()->toastText(), catalogs::gearSetDisplayName(u"s1", l10n::Lang::En) + QStringLiteral(" · Equip"));
    ASSERT_TRUE(waitFor([&] { return sentOf("EQUIP").size() == 3; }));
    EXPECT_EQ(sentOf("EQUIP"), (QStringList{"s1_weapon", "s1_armor", "s1_accessory"}));
    ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().fullSetId() == QStringLiteral("s1"); }));
    // The worn set's pill and card follow the inventory.
    EXPECT_NE(sheet()->findChild<QLabel*>(QStringLiteral("gearWornSet")), nullptr);
    EXPECT_NE(card(QStringLiteral("s1"))->findChild<QAbstractButton*>(QStringLiteral("setEnhance")), nullptr);

    tapCard(QStringLiteral("default"));
    EXPECT_EQ(sheet()->toastText(), QStringLiteral("Set removed · back to default gear"));
    ASSERT_TRUE(waitFor([&] { return sentOf("UNEQUIP").size() == 3; }));
    EXPECT_EQ(sentOf("UNEQUIP"), (QStringList{"weapon", "armor", "accessory"}));
}

TEST_F(GearSheetTest, anIncompleteSetIsNeverSentAndItsMissingPieceIsSpoken) {
    open();
    tapCard(QStringLiteral("s4"));
    waitFor([] { return false; }, 100);
    EXPECT_TRUE(sentOf("EQUIP").isEmpty());
    ASSERT_EQ(spoken.size(), 1);
    EXPECT_TRUE(spoken[0].startsWith(QStringLiteral("You don't have "))) << spoken[0].toStdString();
    EXPECT_EQ(sheet()->toastText(), spoken[0]);
}

TEST_F(GearSheetTest, enhancingWithAndWithoutEnoughMaterials) {
    desk.worn = {{"weapon", "s1_weapon"}, {"armor", "s1_armor"}, {"accessory", "s1_accessory"}};
    sendInventory();
    open();
    auto enhanceButton = [&] { return card(QStringLiteral("s1"))->findChild<QAbstractButton*>(QStringLiteral("setEnhance")); };
    EXPECT_EQ(enhanceButton()->text(), QStringLiteral("Enhance +1"));
    QTest::mouseClick(enhanceButton(), Qt::LeftButton);
    pump();
    ASSERT_TRUE(waitFor([&] { return sheet()->toastText() == QStringLiteral("Enhanced +1!"); }));
    ASSERT_TRUE(waitFor([&] { return enhanceButton() && enhanceButton()->text() == QStringLiteral("Need materials"); }))
        << "2 scrap parts and 1 battery left";
    // The server's refusal is shown too when a tap reaches it (the button is off, so ask the game directly).
    clock.advance(800);
    alice.game->enhanceSet(QStringLiteral("s1"));
    ASSERT_TRUE(waitFor([&] { return sheet()->toastText() == QStringLiteral("Need materials"); }));
    EXPECT_EQ(sentOf("ENHANCE").size(), 2);
    clock.advance(GearSheet::kToastMs);
    pump();
    EXPECT_EQ(sheet()->toastText(), QString());
}

TEST_F(GearSheetTest, armorTabEquipsAndRemovesSingleItemsOfTheSelectedSlot) {
    desk.items = {{"phase_cloak", 1}, {"phase_helmet", 1}, {"scout_helmet", 1}};
    desk.worn = {{"cloak", "phase_cloak"}};
    sendInventory();
    open();
    QTest::mouseClick(sheet()->findChild<QAbstractButton*>(QStringLiteral("gearTab_armor")), Qt::LeftButton);
    pump();
    // Still "weapon" selected: the helmets show, sorted by id.
    QWidget* content = sheet()->findChild<QWidget*>(QStringLiteral("gearSheetContent"));
    auto tiles = [&] {
        QStringList names;
        QWidget* c = sheet()->findChildren<QWidget*>(QStringLiteral("gearSheetContent")).last();
        for (QWidget* w : c->findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("gearTile_"))) names << w->objectName().mid(9);
        return names;
    };
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(tiles(), (QStringList{"phase_helmet", "scout_helmet"}));
    auto tap = [&](const QString& name) {
        QWidget* c = sheet()->findChildren<QWidget*>(QStringLiteral("gearSheetContent")).last();
        QWidget* w = c->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
        pump();
    };
    tap(QStringLiteral("slotTab_cloak"));
    EXPECT_EQ(tiles(), QStringList{"phase_cloak"});
    tap(QStringLiteral("gearTile_phase_cloak"));
    ASSERT_TRUE(waitFor([&] { return sentOf("UNEQUIP") == QStringList{"cloak"}; })) << "the worn cloak comes off";
    ASSERT_TRUE(waitFor([&] { return !alice.game->inventory.value().cloak; }));
    EXPECT_EQ(tiles(), QStringList{"phase_cloak"}) << "the cloak sub-tab stays selected";
    tap(QStringLiteral("gearTile_phase_cloak"));
    ASSERT_TRUE(waitFor([&] { return sentOf("EQUIP") == QStringList{"phase_cloak"}; }));
}

TEST_F(GearSheetTest, partsTabCountsCratesAndOpensTheCrateDialog) {
    desk.materials = {{"container_recovered_supply", 3}};
    sendInventory();
    open();
    QTest::mouseClick(sheet()->findChild<QAbstractButton*>(QStringLiteral("gearTab_parts")), Qt::LeftButton);
    pump();
    QWidget* c = sheet()->findChildren<QWidget*>(QStringLiteral("gearSheetContent")).last();
    EXPECT_EQ(c->findChild<QLabel*>(QStringLiteral("crateTotal"))->text(), QStringLiteral("3"));
    EXPECT_NE(c->findChild<QLabel*>(QStringLiteral("gearNoneYet")), nullptr) << "no parts: the empty state";
    QTest::mouseClick(c->findChild<QAbstractButton*>(QStringLiteral("openCrate_container_recovered_supply")), Qt::LeftButton);
    pump();
    EXPECT_EQ(navigator->top()->name(), QStringLiteral("supplyCrateDialog")) << "the sheet gives way to the crate dialog";
    EXPECT_EQ(find(QStringLiteral("gearSheet")) == nullptr || !find(QStringLiteral("gearSheet"))->isVisible(), true);
}

TEST(GearMannequin, layoutByWidthBodyTintAndBadge) {
    using sheets::MannequinLayout;
    EXPECT_EQ(sheets::mannequinLayoutFor(359), (MannequinLayout{true, int(0.36 * 359), int(0.28 * 359), 230, 338}));
    EXPECT_EQ(sheets::mannequinLayoutFor(360), (MannequinLayout{false, 132, 112, 238, 332}));
    EXPECT_EQ(sheets::mannequinLayoutFor(430), (MannequinLayout{false, 132, 122, 238, 332}));
    EXPECT_EQ(sheets::mannequinLayoutFor(900).boxWidth, 208);

    EXPECT_EQ(sheets::mannequinBodyColour(std::nullopt), QColor::fromRgba(0xFF8A96A5));
    // 18 % of the way from 0xFF8A96A5 toward the s3 tint 0xFFC0C8D4.
    EXPECT_EQ(sheets::mannequinBodyColour(QStringLiteral("s3")), QColor(0x94, 0x9F, 0xAD));

    zone::InventoryState inv;
    inv.helmet = QStringLiteral("scout_helmet");
    inv.cloak = QStringLiteral("phase_cloak");
    inv.gloves = QStringLiteral("scout_gloves");
    inv.legs = QStringLiteral("scout_legs");
    sheets::GearMannequin four(inv, l10n::Lang::En, 50, 600, {}, nullptr);
    EXPECT_EQ(four.badgeText(), QStringLiteral("Equipped 4/5"));
    inv.boots = QStringLiteral("unknown_boots_id");
    sheets::GearMannequin five(inv, l10n::Lang::En, 50, 600, {}, nullptr);
    EXPECT_EQ(five.badgeText(), QStringLiteral("Equipped 5/5")) << "an unknown item still fills its slot";
}

TEST_F(GearSheetTest, tappingAFilledSlotBoxSendsItsSlotIdAndAnEmptyOneNothing) {
    desk.items = {{"scout_helmet", 1}};
    desk.worn = {{"helmet", "scout_helmet"}};
    sendInventory();
    open();
    QTest::mouseClick(sheet()->findChild<QAbstractButton*>(QStringLiteral("gearTab_armor")), Qt::LeftButton);
    pump();
    QWidget* c = sheet()->findChildren<QWidget*>(QStringLiteral("gearSheetContent")).last();
    EXPECT_EQ(c->findChild<QLabel*>(QStringLiteral("mannequinBadge"))->text(), QStringLiteral("Equipped 1/5"));
    QTest::mouseClick(c->findChild<QWidget*>(QStringLiteral("slotBox_boots")), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(c->findChild<QWidget*>(QStringLiteral("slotBox_helmet")), Qt::LeftButton, {}, QPoint(10, 10));
    pump();
    EXPECT_EQ(sheet()->toastText(), catalogs::gearDefOf(u"scout_helmet").displayName(l10n::Lang::En) + QStringLiteral(" · Unequip"));
    ASSERT_TRUE(waitFor([&] { return !sentOf("UNEQUIP").isEmpty(); }));
    EXPECT_EQ(sentOf("UNEQUIP"), QStringList{"helmet"}) << "the slot id, never the item id; the empty box sent nothing";
}

TEST_F(GearSheetTest, screenshotsInFourLanguages) {
    desk.worn = {{"weapon", "s1_weapon"}, {"armor", "s1_armor"}, {"accessory", "s1_accessory"}};
    desk.levels = {{"s1", 1}};
    desk.items["phase_cloak"] = 1;
    desk.items["scout_helmet"] = 2;
    desk.worn["cloak"] = "phase_cloak";
    sendInventory();
    for (l10n::Lang lang : {l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh}) {
        open(lang);
        tapCard(QStringLiteral("s4"));
        save(QStringLiteral("gear_sheet"), lang);
        QTest::mouseClick(sheet()->findChild<QAbstractButton*>(QStringLiteral("gearTab_parts")), Qt::LeftButton);
        pump();
        save(QStringLiteral("gear_sheet_parts"), lang);
        QTest::mouseClick(sheet()->findChild<QAbstractButton*>(QStringLiteral("gearTab_armor")), Qt::LeftButton);
        pump();
        save(QStringLiteral("gear_sheet_armor"), lang);
        navigator->pop();
        pump();
    }
}

}  // namespace

namespace {

TEST(GearStatCells, valuesAndHighlightsFollowTheGearAndPoints) {
    zone::InventoryState inv = owning({"s1_weapon", "s1_armor", "s1_accessory"});
    const auto bare = sheets::gearStatCells(inv, 1, std::nullopt, 100, l10n::Lang::En);
    ASSERT_EQ(bare.size(), 8);
    EXPECT_EQ(bare[0].label, QStringLiteral("Attack"));
    EXPECT_FALSE(bare[1].highlighted) << "max HP at the level's base";
    EXPECT_EQ(bare[3].value, QStringLiteral("0"));
    EXPECT_FALSE(bare[3].highlighted);
    EXPECT_EQ(bare[7].value, QStringLiteral("100"));
    EXPECT_FALSE(bare[7].highlighted);

    inv.weapon = QStringLiteral("s1_weapon");
    inv.armor = QStringLiteral("s1_armor");
    inv.accessory = QStringLiteral("s1_accessory");
    zone::LvUpPointsEvent points;
    points.hpBonus = 40;
    points.evaBonus = 20;
    const auto worn = sheets::gearStatCells(inv, 1, points, 130, l10n::Lang::Ko);
    EXPECT_EQ(worn[0].label, QStringLiteral("공격력"));
    EXPECT_TRUE(worn[1].highlighted) << "points raise max HP";
    EXPECT_EQ(worn[2].value, QStringLiteral("2.0%"));
    EXPECT_TRUE(worn[2].highlighted);
    EXPECT_TRUE(worn[3].highlighted) << "the worn set's defense";
    EXPECT_TRUE(worn[7].highlighted);
}

}  // namespace
