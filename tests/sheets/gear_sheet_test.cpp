// The gear sheet's set cards and tab counts, and the sheet equipping, removing and enhancing sets
// through the zone peer, which keeps the inventory like the zone server.
#include <QLabel>
#include <QAbstractButton>
#include <QMap>
#include <QScrollArea>
#include <QTest>

#include "features/game/sheets/extent_grid_layout.h"
#include "features/game/sheets/gear_mannequin.h"
#include "features/game/sheets/gear_sheet.h"
#include "features/game/sheets/tab_cross_fade.h"
#include "game_data/gear_catalog.h"
#include "gear_desk.h"
#include "sheets_fixture.h"
#include "ui/motion.h"

namespace {

using sheets::GearSheet;
using sheets::SetCardModel;
using sheets_test::GearDesk;

// The items are only owned; every worn slot stays empty until a test fills it.
zone::InventoryState owning(std::initializer_list<const char*> items) {
    zone::InventoryState inv;
    for (const char* id : items) inv.stackables.add(QLatin1String(id), 1);
    return inv;
}

// First a set with a piece missing, then a complete and worn one. The enhance button is hidden for
// the first, and for the second its state depends on level and materials.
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
    // One step costs 5 scrap parts and 2 batteries. The second case is one part short and the
    // third one battery short, while at level 3 even 50 of each don't help because the set is at
    // its maximum.
    const Case cases[] = {
        {2, 5, 2, SetCardModel::Enhance::affordable},
        {2, 4, 2, SetCardModel::Enhance::needMaterials},
        {0, 5, 1, SetCardModel::Enhance::needMaterials},
        {3, 50, 50, SetCardModel::Enhance::max},
    };
    for (const Case& c : cases) {
        // A copy for each case, so levels and materials of one don't carry over to the next.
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
    // Replaces the count of 1 with 2. Together with the single s2_armor this gives the 3 expected
    // for sets.
    inv.stackables.set(QStringLiteral("s1_weapon"), 2);
    inv.materials.set(QStringLiteral("material_scrap_part"), 4);
    inv.materials.set(QStringLiteral("container_recovered_supply"), 9);
    inv.materials.set(QStringLiteral("something_new"), 2);
    inv.hpPotions = 3;
    inv.critPotions = 1;
    const sheets::GearTabCounts counts = sheets::gearTabCounts(inv);
    EXPECT_EQ(counts.sets, 3);
    // s2_armor is a main set piece in spite of its name, so it counts under sets and not here.
    EXPECT_EQ(counts.armor, 0);
    // 4 scrap parts and 2 of the unknown id make 6; the 9 crates would have made it 15.
    EXPECT_EQ(counts.parts, 6) << "crates left out, unknown ids counted";
    EXPECT_EQ(counts.potions, 4);
}

class GearSheetTest : public sheets_test::SheetsTest {
protected:
    void SetUp() override {
        SheetsTest::SetUp();
        // Installed before the client connects, so no command can arrive without an answer. The
        // replies go only to the client that asked.
        peer.setCommandHandler([this](const zonepeer::PeerClient& c, const QStringList& t) {
            for (const QString& line : desk.onCommand(t)) peer.sendLine(line, c);
        });
        connect(alice, QStringLiteral("alice"));
        // A full s1 set and a lone s4 weapon, so tests have both a set that can be worn and one
        // that can't.
        desk.items = {{"s1_weapon", 1}, {"s1_armor", 1}, {"s1_accessory", 1}, {"s4_weapon", 1}};
        // Enough for exactly one enhancement at 5 parts and 2 batteries: 2 parts and 1 battery
        // remain.
        desk.materials = {{"material_scrap_part", 7}, {"material_broken_battery", 3}};
        sendInventory();
    }
    void sendInventory() {
        // Taken before sending, so the wait ends only on an inventory newer than the one already
        // held.
        const int before = alice.game->inventory.value().revision;
        peer.sendLine(desk.inv(), peerClient(QStringLiteral("alice")));
        ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().revision > before; }));
    }
    void open(l10n::Lang lang = l10n::Lang::En) {
        // Opening again replaces the stored task. The callback collects what the sheet wants
        // spoken, in order.
        showing.emplace(sheets::showGearPaperdollSheet(*navigator, *alice.game, lang,
                                                       [this](const QString& text) { spoken << text; }));
        pump();
        ASSERT_NE(sheet(), nullptr);
    }
    // Looked up on every call instead of being kept, because a test can close the sheet and open
    // another.
    GearSheet* sheet() const { return dynamic_cast<GearSheet*>(find(QStringLiteral("gearSheet"))); }
    // While a body is rebuilt or fades out, two cards of the same name can exist. Only a visible
    // one inside the current content widget counts; otherwise the answer is null.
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
        // Drops the kind and the field after it, leaving the part that GearDesk reads as the third
        // field: "s1_weapon" for an EQUIP, "weapon" for an UNEQUIP.
        for (const auto& r : peer.receivedOfKind(QLatin1String(kind))) lines << r.line.section(' ', 2);
        return lines;
    }

    GearDesk desk;
    sheets_test::Client alice;
    QStringList spoken;
    // Being the last member it is destroyed first, before the client and the text list that the
    // sheet's callback writes to.
    std::optional<QCoro::Task<>> showing;
};

// Walks the whole round: nothing worn, the full set put on, then taken off through the default
// card. Each stage waits for the peer, since the sheet acts on the inventory that comes back.
TEST_F(GearSheetTest, equippingAFullSetSendsThreeEquipsAndRemovingItThreeUnequips) {
    open();
    EXPECT_EQ(card(QStringLiteral("default"))->findChild<QLabel*>(QStringLiteral("defaultState"))->text(),
              QStringLiteral("Equipped"));
    EXPECT_EQ(card(QStringLiteral("s1"))->findChild<QLabel*>(QStringLiteral("setOwned"))->text(), QStringLiteral("3/3"));
    tapCard(QStringLiteral("default"));
    EXPECT_TRUE(sentOf("UNEQUIP").isEmpty()) << "nothing to remove";

    tapCard(QStringLiteral("s1"));
    EXPECT_EQ(sheet()->toastText(), catalogs::gearSetDisplayName(u"s1", l10n::Lang::En) + QStringLiteral(" · Equip"));
    // Waits for the count first and compares the order afterwards, so a wrong order shows up as a
    // difference between lists and not as a timeout.
    ASSERT_TRUE(waitFor([&] { return sentOf("EQUIP").size() == 3; }));
    EXPECT_EQ(sentOf("EQUIP"), (QStringList{"s1_weapon", "s1_armor", "s1_accessory"}));
    // Each of the three equips is answered with its own inventory, and the set counts as worn only
    // after the last. Tapping the default card sooner would find less than a full set to remove.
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
    // The condition is never true, so this simply runs events for 100 ms. A command sent by
    // mistake gets time to arrive; without the wait an empty list would prove nothing.
    waitFor([] { return false; }, 100);
    EXPECT_TRUE(sentOf("EQUIP").isEmpty());
    // Has to stop the test on a wrong count, because the next line reads the first entry.
    ASSERT_EQ(spoken.size(), 1);
    EXPECT_TRUE(spoken[0].startsWith(QStringLiteral("You don't have "))) << spoken[0].toStdString();
    EXPECT_EQ(sheet()->toastText(), spoken[0]);
}

TEST_F(GearSheetTest, enhancingWithAndWithoutEnoughMaterials) {
    // The enhance button exists only on the card of the worn set, so all three pieces go on before
    // the sheet opens.
    desk.worn = {{"weapon", "s1_weapon"}, {"armor", "s1_armor"}, {"accessory", "s1_accessory"}};
    sendInventory();
    open();
    // Searches afresh on each use, since a new inventory can rebuild the card and leave an old
    // pointer dangling.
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
    // One from the button and one from the direct call. The refused one counts as well, because
    // this lists what was sent and not what succeeded.
    EXPECT_EQ(sentOf("ENHANCE").size(), 2);
    // Moves the test clock past the toast's lifetime, after which its text must be empty.
    clock.advance(GearSheet::kToastMs);
    pump();
    EXPECT_EQ(sheet()->toastText(), QString());
}

// Follows one cloak through both directions. Taking it off names the slot, putting it on names the
// item.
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
        // During the cross-fade the outgoing body is still in the tree. The last match is taken as
        // the incoming one.
        QWidget* c = sheet()->findChildren<QWidget*>(QStringLiteral("gearSheetContent")).last();
        for (QWidget* w : c->findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("gearTile_"))) names << w->objectName().mid(9);
        return names;
    };
    ASSERT_NE(content, nullptr);
    // The owned cloak is absent, because only items of the open sub-tab's slot are listed.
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
    // The next tap does the opposite only once the inventory says the cloak is off. Tapped
    // earlier, the tile would still stand for a worn item.
    ASSERT_TRUE(waitFor([&] { return !alice.game->inventory.value().cloak; }));
    EXPECT_EQ(tiles(), QStringList{"phase_cloak"}) << "the cloak sub-tab stays selected";
    tap(QStringLiteral("gearTile_phase_cloak"));
    ASSERT_TRUE(waitFor([&] { return sentOf("EQUIP") == QStringList{"phase_cloak"}; }));
}

TEST_F(GearSheetTest, theSetsTabListsOwnedMainSetPiecesAndATapSpeaksTheHintAndSendsNothing) {
    open();
    ASSERT_EQ(sheet()->section(), GearSheet::Section::sets);
    // Sorted by name, so the comparison doesn't depend on the order in which widgets were created.
    auto tiles = [&] {
        QStringList names;
        for (QWidget* w : sheet()->findChildren<QWidget*>())
            if (w->isVisible() && w->objectName().startsWith(QStringLiteral("gearTile_"))) names << w->objectName().mid(9);
        names.sort();
        return names;
    };
    auto tap = [&](const QString& name) {
        QWidget* w = nullptr;
        for (QWidget* c : sheet()->findChildren<QWidget*>(name))
            if (c->isVisible()) w = c;
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
        pump();
    };
    EXPECT_EQ(tiles(), (QStringList{"s1_weapon", "s4_weapon"})) << "the weapons first";
    tap(QStringLiteral("slotTab_accessory"));
    // s4 is missing here since only its weapon is owned.
    EXPECT_EQ(tiles(), QStringList{"s1_accessory"});
    tap(QStringLiteral("slotTab_armor"));
    EXPECT_EQ(tiles(), QStringList{"s1_armor"});

    tap(QStringLiteral("gearTile_s1_armor"));
    const QString hint = QStringLiteral(
        "Weapons, armor, and trinkets can't be equipped one by one. Tap a full set below to equip all three at once.");
    ASSERT_EQ(spoken, QStringList{hint});
    EXPECT_EQ(sheet()->toastText(), hint);
    // Gives a wrongly sent command 100 ms to reach the peer before the two lists are checked for
    // being empty.
    waitFor([] { return false; }, 100);
    EXPECT_TRUE(sentOf("EQUIP").isEmpty());
    EXPECT_TRUE(sentOf("UNEQUIP").isEmpty());
}

// Steps the test clock by hand and reads the animation's values after each step, so the result
// doesn't depend on the speed of the machine. The second half repeats both changes with reduced
// motion, where the clock isn't moved at all.
TEST_F(GearSheetTest, theTabCrossFadeAndTheSlotFillTake190msAndNoTimeUnderReducedMotion) {
    desk.items = {{"scout_helmet", 1}};
    sendInventory();
    open();
    auto visibleTab = [&](const char* name) {
        for (auto* b : sheet()->findChildren<QAbstractButton*>(QLatin1String(name)))
            if (b->isVisible()) return b;
        // The cast gives both return statements the same type; a bare nullptr would not let the
        // lambda's type be deduced.
        return static_cast<QAbstractButton*>(nullptr);
    };
    auto doll = [&] {
        for (QWidget* w : sheet()->findChildren<QWidget*>(QStringLiteral("gearMannequin")))
            if (auto* m = dynamic_cast<sheets::GearMannequin*>(w); m && m->isVisible()) return m;
        return static_cast<sheets::GearMannequin*>(nullptr);
    };
    // Forces motion on, so a reduced-motion setting on the test machine can't skip the frames.
    ui::Motion::setReducedOverride(false);

    // A new tab: the frames of the incoming body's opacity and offset.
    QTest::mouseClick(visibleTab("gearTab_armor"), Qt::LeftButton);
    pump();
    // The same fade object is read again for the later tab change, so it must live as long as the
    // sheet.
    const sheets::TabCrossFade* fade = sheet()->tabFade();
    ASSERT_TRUE(fade->running());
    struct Frame {
        double opacity;
        int offset;
    };
    std::vector<Frame> frames{{fade->incomingOpacity(), fade->incomingOffset()}};
    save(QStringLiteral("gear_tab_fade_000ms"), l10n::Lang::En);
    // Steps of 16 ms up to the first one at or past the end: with 190 ms that is 12 steps, the
    // last at 192. With the frame taken before the loop this makes 13 frames.
    for (int ms = 16; ms <= sheets::TabCrossFade::kDurationMs + 15; ms += 16) {
        clock.advance(16);
        pump();
        frames.push_back({fade->incomingOpacity(), fade->incomingOffset()});
        // Both times are multiples of 16, so the loop really meets them. The number is padded to
        // three digits, as in 048.
        if (ms == 48 || ms == 96) save(QStringLiteral("gear_tab_fade_%1ms").arg(ms, 3, 10, QLatin1Char('0')), l10n::Lang::En);
    }
    const int bodyWidth = sheet()->findChild<QScrollArea*>(QStringLiteral("gearSheetScroll"))->widget()->width();
    EXPECT_LT(frames.front().opacity, 0.05);
    // A body 400 wide would start 10 to the side. The tolerance of 1 covers rounding to whole
    // pixels.
    EXPECT_NEAR(frames.front().offset, bodyWidth * 0.025, 1.0) << "slides in from 2.5 % of its width";
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_GE(frames[i].opacity, frames[i - 1].opacity) << "frame " << i;
        EXPECT_LE(frames[i].offset, frames[i - 1].offset) << "frame " << i;
    }
    // The middle frame, number 6 of 0 to 12, is at 96 ms. It must be clearly visible already,
    // which rules out a body that stays dark and jumps at the end.
    EXPECT_GT(frames[frames.size() / 2].opacity, 0.2);
    EXPECT_FALSE(fade->running()) << "done after 190 ms";
    EXPECT_EQ(frames.back().opacity, 1.0);
    EXPECT_EQ(frames.back().offset, 0);

    // The helmet goes on: its box fills over 190 ms.
    desk.worn = {{"helmet", "scout_helmet"}};
    sendInventory();
    ASSERT_NE(doll(), nullptr);
    const double first = doll()->slotFill(QStringLiteral("helmet"));
    // Half the time must give a value strictly between start and end. The full duration added
    // afterwards goes well past the end, where the fill has to stay at exactly 1.
    clock.advance(sheets::GearMannequin::kFillMs / 2);
    pump();
    const double half = doll()->slotFill(QStringLiteral("helmet"));
    clock.advance(sheets::GearMannequin::kFillMs);
    pump();
    EXPECT_LT(first, 0.05);
    EXPECT_GT(half, first);
    EXPECT_LT(half, 1.0);
    EXPECT_EQ(doll()->slotFill(QStringLiteral("helmet")), 1.0);
    EXPECT_EQ(doll()->slotFill(QStringLiteral("boots")), 0.0) << "an unchanged slot does not move";

    // Under reduced motion both jump to their end.
    ui::Motion::setReducedOverride(true);
    desk.worn.clear();
    sendInventory();
    // Read without advancing the clock: the emptied slot has to be at its final value at once.
    EXPECT_EQ(doll()->slotFill(QStringLiteral("helmet")), 0.0);
    QTest::mouseClick(visibleTab("gearTab_parts"), Qt::LeftButton);
    pump();
    EXPECT_FALSE(fade->running());
    EXPECT_EQ(fade->incomingOpacity(), 1.0);
    EXPECT_EQ(fade->incomingOffset(), 0);
}

TEST_F(GearSheetTest, theSlotBoxIsAButtonEnabledOnlyWhenFilledOverADarkBackdrop) {
    desk.items = {{"scout_helmet", 1}};
    desk.worn = {{"helmet", "scout_helmet"}};
    sendInventory();
    open();
    sheet()->selectSection(GearSheet::Section::armor);
    pump();
    QAbstractButton* helmet = nullptr;
    QAbstractButton* boots = nullptr;
    // One pass finds both boxes. Hidden copies from an outgoing body are skipped, and among
    // visible ones the last wins.
    for (auto* b : sheet()->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->objectName() == QStringLiteral("slotBox_helmet")) helmet = b;
        else if (b->isVisible() && b->objectName() == QStringLiteral("slotBox_boots")) boots = b;
    ASSERT_NE(helmet, nullptr);
    ASSERT_NE(boots, nullptr);
    EXPECT_TRUE(helmet->isEnabled());
    EXPECT_FALSE(boots->isEnabled());
    EXPECT_EQ(helmet->accessibleName(),
              QStringLiteral("Helmet: ") + catalogs::gearDefOf(u"scout_helmet").displayName(l10n::Lang::En));
    EXPECT_EQ(boots->accessibleName(), QStringLiteral("Boots: - Unequipped"));
    // An alpha of 158 out of 255 is 0.62.
    EXPECT_EQ(navigator->top()->options().barrierColor, QColor(0, 0, 0, 158)) << "black at 62 % behind the sheet";
}

// The extent is an upper limit for a column, so a column is added as soon as the columns would
// become wider. At 676 three columns are (676 - 2 * 8) / 3 = 220 wide and just fit; at 677 they
// would exceed 220, so there are four. Width 0 still gives one column.
TEST(ExtentGrid, asManyColumnsAsFitAtMostTheExtentWide) {
    struct Case {
        int width, extent, spacing, columns;
    };
    const Case cases[] = {
        {900, 220, 8, 4},  {676, 220, 8, 3}, {677, 220, 8, 4}, {219, 220, 8, 1},
        {0, 220, 8, 1},    {900, 520, 9, 2}, {520, 520, 9, 1}, {1049, 520, 9, 2},
    };
    for (const Case& c : cases) {
        const int columns = sheets::extentGridColumns(c.width, c.extent, c.spacing);
        EXPECT_EQ(columns, c.columns) << c.width << " / " << c.extent;
        // The gaps are taken off before dividing: 900 with four columns leaves 876, or 219 each.
        EXPECT_LE(double(c.width - (columns - 1) * c.spacing) / columns, std::max(c.extent, 0) + 0.0)
            << "no column wider than the extent at " << c.width;
    }
}

TEST_F(GearSheetTest, partsTabCountsCratesAndOpensTheCrateDialog) {
    // Crates are the only material here, so the tab must show their total and still report that
    // there are no parts.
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
    // The sheet may be gone or merely hidden behind the dialog; either counts as having given way.
    EXPECT_EQ(find(QStringLiteral("gearSheet")) == nullptr || !find(QStringLiteral("gearSheet"))->isVisible(), true);
}

TEST(GearMannequin, layoutByWidthBodyTintAndBadge) {
    using sheets::MannequinLayout;
    // The shares are truncated, not rounded: 0.36 * 359 = 129.24 gives 129 and 0.28 * 359 = 100.52
    // gives 100. One unit wider, at 360, the fixed layout takes over.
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
    // Four of the five auxiliary slots are filled and the boots are left empty.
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
    // The empty box is clicked first on purpose. Once the helmet's command has arrived, one from
    // the boots would be in the list ahead of it, so the exact comparison below covers both
    // clicks.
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
    // Added to the items from SetUp, not in place of them, so the pictures show sets and single
    // pieces together.
    desk.items["phase_cloak"] = 1;
    desk.items["scout_helmet"] = 2;
    desk.worn["cloak"] = "phase_cloak";
    sendInventory();
    for (l10n::Lang lang : {l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh}) {
        open(lang);
        // The incomplete set is tapped so that the picture also contains a toast.
        tapCard(QStringLiteral("s4"));
        save(QStringLiteral("gear_sheet"), lang);
        QTest::mouseClick(sheet()->findChild<QAbstractButton*>(QStringLiteral("gearTab_parts")), Qt::LeftButton);
        pump();
        save(QStringLiteral("gear_sheet_parts"), lang);
        QTest::mouseClick(sheet()->findChild<QAbstractButton*>(QStringLiteral("gearTab_armor")), Qt::LeftButton);
        pump();
        save(QStringLiteral("gear_sheet_armor"), lang);
        // Removes the sheet before the next language opens, so that later lookups find the new
        // sheet.
        navigator->pop();
        pump();
    }
}

}  // namespace

namespace {

// Compares the same character before and after wearing the set and receiving points. A cell is
// highlighted when its value rises above the plain one.
TEST(GearStatCells, valuesAndHighlightsFollowTheGearAndPoints) {
    // The pieces are owned but not worn, so they must add nothing to the first row of cells.
    zone::InventoryState inv = owning({"s1_weapon", "s1_armor", "s1_accessory"});
    const auto bare = sheets::gearStatCells(inv, 1, std::nullopt, 100, l10n::Lang::En);
    // The cells are read by position below, so a different count has to end the test here.
    ASSERT_EQ(bare.size(), 8);
    EXPECT_EQ(bare[0].label, QStringLiteral("Attack"));
    EXPECT_FALSE(bare[1].highlighted) << "max HP at the level's base";
    EXPECT_EQ(bare[3].value, QStringLiteral("0"));
    EXPECT_FALSE(bare[3].highlighted);
    // The fourth argument appears unchanged in the last cell. 100 is the plain value and isn't
    // highlighted, while the 130 passed later is.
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
    // The bonus of 20 is shown as 2.0%, with one decimal kept even when it is zero.
    EXPECT_EQ(worn[2].value, QStringLiteral("2.0%"));
    EXPECT_TRUE(worn[2].highlighted);
    EXPECT_TRUE(worn[3].highlighted) << "the worn set's defense";
    EXPECT_TRUE(worn[7].highlighted);
}

}  // namespace
