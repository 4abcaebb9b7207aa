// The potion and auto-combat sheets over a game object that is not running, in a real navigator.
#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "base/manual_clock.h"
#include "features/game/hud/design/item_icon.h"
#include "features/game/hud/auto_attack_settings_sheet.h"
#include "features/game/hud/destination_sheet.h"
#include "features/game/hud/potion_quick_bar.h"
#include "features/game/hud/potion_sheets.h"
#include "loaded_game.h"
#include "timed_drag.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "ui/slider.h"
#include "ui/fonts.h"
#include "world/iso_hunt_game.h"

namespace {

// Opens the potion, auto-combat and related sheets on a plain label page and drives them with
// clicks and timed drags. The fixture loads a game's world on a manual clock and puts the page at
// the bottom of a navigator, so depth 1 means no sheet is open and depth 2 means one is. Tests
// write state into the game and read the sheet's widgets, or use the widgets and read the game
// back. Potion use ends in a list of ids instead of a real effect, so owned counts change only
// when a test sets them. After opening or closing a sheet a test calls settle, which lets the
// animation run out.
class PotionSheets : public testing::Test {
protected:
    void SetUp() override {
        ui::Motion::setTimeSource(clock, clock);
        game = std::make_unique<game::IsoHuntGame>(
            game::IsoHuntGameEnv{clock, clock}, [] {}, [](bool, int, int, int) {}, [](int, int) {},
            character::CharacterGender::male, QStringLiteral("Tester"), options());
        ASSERT_TRUE(hud_test::waitForLoadedWorld(*game, clock));
        navigator.resize(800, 600);
        page = new QLabel(QStringLiteral("game"));
        navigator.push({}, page);
        navigator.show();
    }
    // Closes whatever a test left open and lets the closing run out while the game and the manual
    // clock still exist; only then is the global time source given back.
    void TearDown() override {
        while (navigator.depth() > 1) navigator.pop();
        settle();
        ui::Motion::resetTimeSource();
    }
    game::IsoHuntGameOptions options() {
        game::IsoHuntGameOptions o;
        // Records the id of each requested potion in order, including repeats, and consumes
        // nothing.
        o.onUsePotion = [this](const QString& id) { used << id; };
        return o;
    }
    // Runs 30 steps of 20 ms, so 600 ms of manual time pass, with events handled after each step.
    void settle() {
        for (int i = 0; i < 30; ++i) {
            clock.advance(20);
            QCoreApplication::processEvents();
        }
    }
    // Searches everything under the navigator and returns null if no widget has the name, so it
    // also tells whether a sheet is open.
    QWidget* sheet(const char* name) const { return navigator.findChild<QWidget*>(QLatin1String(name)); }

    base::ManualClock clock;
    QStringList used;
    std::unique_ptr<game::IsoHuntGame> game;
    // Declared after the game and so destroyed before it, because the sheets and bars inside it
    // refer to the game.
    ui::Navigator navigator;
    QWidget* page = nullptr;
};

TEST_F(PotionSheets, usesAPotionWhileOwnedAndFollowsTheInventory) {
    zone::InventoryState inventory;
    inventory.ready = true;
    inventory.hpPotions = 2;
    game->inventory.setValue(inventory);
    hud::showPotionSheet(page, *game);
    settle();
    QWidget* content = sheet("potion-sheet");
    ASSERT_NE(content, nullptr);
    // Looks the button up at each call, so a check does not depend on a pointer from before an
    // inventory change.
    const auto useOf = [&](const char* id) {
        return content->findChild<QWidget*>(QStringLiteral("potion-row-") + QLatin1String(id))
            ->findChild<QAbstractButton*>(QStringLiteral("potion-use"));
    };
    EXPECT_TRUE(useOf("potion_hp")->isEnabled());
    EXPECT_FALSE(useOf("potion_crit")->isEnabled()) << "none owned";
    // Two clicks in a row give two entries, as the sheet neither closes nor locks the button after
    // the first. The owned count stays 2, since the recorder takes nothing away.
    QTest::mouseClick(useOf("potion_hp"), Qt::LeftButton);
    QTest::mouseClick(useOf("potion_hp"), Qt::LeftButton);
    EXPECT_EQ(used, (QStringList{"potion_hp", "potion_hp"})) << "the game decides each drink; the sheet stays open";
    EXPECT_NE(sheet("potion-sheet"), nullptr);
    inventory.hpPotions = 0;
    game->inventory.setValue(inventory);
    // No settle comes before this check: the button has to follow the inventory as soon as the
    // value is set.
    EXPECT_FALSE(useOf("potion_hp")->isEnabled());
}

TEST_F(PotionSheets, theAutoCombatSheetSwitchesModeRadiusAndPotions) {
    // Ten metres is the slider's upper end, which is why its value is expected to be 1.0 below.
    game->setHuntMoveRange(10);
    hud::showAutoCombatSheet(page, *game);
    settle();
    QWidget* content = sheet("auto-combat-sheet");
    ASSERT_NE(content, nullptr);
    QWidget* radiusRow = content->findChild<QWidget*>(QStringLiteral("roam-radius-row"));
    // isVisibleTo asks whether the row itself is hidden within the sheet, whether or not the sheet
    // is on screen.
    EXPECT_FALSE(radiusRow->isVisibleTo(content)) << "off: no radius row";
    QTest::mouseClick(content->findChild<QAbstractButton*>(QStringLiteral("auto-combat-mode-magnetic")), Qt::LeftButton);
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::magnetic);
    EXPECT_TRUE(radiusRow->isVisibleTo(content)) << "shown at once, the sheet stays open";
    auto* slider = dynamic_cast<ui::Slider*>(content->findChild<QWidget*>(QStringLiteral("roam-radius-slider")));
    ASSERT_NE(slider, nullptr);
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
    // Calls the slider's callback directly, without a mouse. The fraction 0.31 falls between whole
    // metres and has to come out as 3.
    slider->onChanged(0.31);
    EXPECT_EQ(game->autoCombat.value().huntMoveRangeM, 3);

    QWidget* chip = content->findChild<QWidget*>(QStringLiteral("auto-potion-chip-potion_crit"));
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_TRUE(game->autoPotion.value().critEnabled);
    EXPECT_FALSE(game->autoPotion.value().hpEnabled) << "only that switch flips";
    // Carries out pending deletions first and then looks the chip up again, because the widget
    // clicked above may have been replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(content->findChild<QWidget*>(QStringLiteral("auto-potion-chip-potion_crit"))->property("on").toBool());

    QTest::mouseClick(content->findChild<QAbstractButton*>(QStringLiteral("auto-combat-mode-off")), Qt::LeftButton);
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::off);
    settle();
    // Off is the one mode that closes the sheet; choosing magnetic above left it open.
    EXPECT_EQ(navigator.depth(), 1) << "choosing off closes the sheet";
}

TEST_F(PotionSheets, theAutoPotionChipsTheQuickBarAndItsEditorDrawEachPotionsOwnIcon) {
    // The icons are characters of a font, so the font must be loaded before a label can be
    // compared with it.
    ASSERT_TRUE(ui::Fonts::loadItemIcons(QStringLiteral(VIRNAK_ASSET_DIR)));
    const QString font = ui::Fonts::itemIcons(20).family();
    // Compares both the character and the font family, since the same character in another font
    // would draw something else. A failed assertion leaves only this lambda, so the remaining
    // potions are still checked.
    const auto expectOwnIcon = [&](QWidget* holder, const QString& id) {
        ASSERT_NE(holder, nullptr) << id.toStdString();
        auto* label = holder->findChild<QLabel*>(QStringLiteral("itemIcon"));
        ASSERT_NE(label, nullptr) << id.toStdString();
        EXPECT_EQ(label->text(), hud::itemIconOf(id).icon.text) << id.toStdString();
        EXPECT_EQ(label->font().family(), font) << id.toStdString();
    };
    zone::InventoryState inventory;
    inventory.ready = true;
    // Every kind is owned, so no icon is checked in a state of "none left".
    inventory.hpPotions = inventory.runPotions = inventory.aspdPotions = inventory.critPotions = 2;
    game->inventory.setValue(inventory);
    const QStringList ids{"potion_hp", "potion_run", "potion_atkspeed", "potion_crit"};

    hud::showAutoCombatSheet(page, *game);
    settle();
    QWidget* content = sheet("auto-combat-sheet");
    ASSERT_NE(content, nullptr);
    for (const QString& id : ids) expectOwnIcon(content->findChild<QWidget*>("auto-potion-chip-" + id), id);
    // The first sheet has to be gone before the quick bar's editor opens over the same page.
    navigator.pop();
    settle();

    auto* bar = new hud::PotionQuickBar(*game, false, l10n::Lang::En, [] {}, page);
    bar->show();
    // Assigned after the bar is shown, so this also checks that the bar follows a change of its
    // slots.
    game->quickSlots().assign(0, QStringLiteral("potion_crit"));
    settle();
    EXPECT_TRUE(bar->slotWidget(0)->look().shows.contains(hud::itemIconOf("potion_crit").icon.text))
        << bar->slotWidget(0)->look().shows.toStdString();
    bar->editSlot(0);
    settle();
    QWidget* editor = sheet("potion-slot-editor");
    ASSERT_NE(editor, nullptr);
    for (const QString& id : ids) expectOwnIcon(editor->findChild<QWidget*>("assign-" + id), id);
}

/// The sheets over the game dim the world only faintly: the barrier over a white page is the sheet's own.
TEST_F(PotionSheets, eachSheetOverTheGameHasItsOwnFaintBarrier) {
    // A pure white page makes the pixel arithmetic simple: any darkening in the corner comes from
    // the barrier alone.
    QPalette white = page->palette();
    white.setColor(QPalette::Window, Qt::white);
    page->setPalette(white);
    page->setAutoFillBackground(true);
    struct Case {
        const char* sheet;
        std::function<void()> open;
        int barrierAlpha;
    };
    // Over white, a black barrier of alpha a leaves 255 - a: 0x10 is 16 and gives 239, 0x18 is 24
    // and gives 231. The tolerance of 2 keeps the two strengths apart.
    const Case cases[] = {
        {"potion sheet", [&] { hud::showPotionSheet(page, *game); }, 0x10},
        {"auto-combat sheet", [&] { hud::showAutoCombatSheet(page, *game); }, 0x18},
        {"destination sheet", [&] { hud::showDestinationSheet(page, *game); }, 0x10},
        {"auto-attack settings sheet", [&] { hud::showAutoAttackSettingsSheet(page, *game); }, 0x10},
        {"potion slot editor",
         [&] {
             auto* bar = new hud::PotionQuickBar(*game, false, l10n::Lang::En, [] {}, page);
             // Moves the bar away from the top left corner, where the pixel is sampled.
             bar->move(200, 100);
             bar->show();
             // The fifth slot is empty by default: a tap opens its editor.
             QTest::mouseClick(bar->findChild<QWidget*>(QStringLiteral("potion-slot-5")), Qt::LeftButton);
         },
         0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        c.open();
        settle();
        ASSERT_EQ(navigator.depth(), 2);
        const QColor corner = navigator.grab().toImage().pixelColor(4, 4);
        EXPECT_NEAR(corner.red(), 255 * (1 - c.barrierAlpha / 255.0), 2);
        // Red and blue are both checked, so a tinted barrier fails even if one channel happens to
        // match.
        EXPECT_NEAR(corner.blue(), 255 * (1 - c.barrierAlpha / 255.0), 2);
        navigator.pop();
        settle();
    }
}

/// The handle judges a drag by how it moves when let go, not by where it ends.
TEST_F(PotionSheets, onlyADragStillMovingDownWhenLetGoClosesTheSheet) {
    using hud_test::DragPoint;
    // Each point is a time in milliseconds and a position, and releaseMs is on the same time
    // scale; the gap after the last point is how long the pointer rests before it is let go.
    struct Case {
        const char* drag;
        std::vector<DragPoint> points;
        qint64 releaseMs;
        bool closes;
    };
    // The third drag ends at 62, far below its start at 4, yet stays open because it was moving up
    // at the end. The fourth reaches 50 at 100 ms and rests until 400, so its speed is spent. The
    // short fling covers only 12 and still closes.
    const Case cases[] = {
        {"a fling down", {{0, 4}, {16, 10}, {32, 16}}, 40, true},
        {"a fling up", {{0, 16}, {16, 10}, {32, 4}}, 40, false},
        {"down, then back up at the end", {{0, 4}, {200, 60}, {300, 80}, {350, 70}, {390, 62}}, 395, false},
        {"down, then resting before the release", {{0, 4}, {50, 30}, {100, 50}}, 400, false},
        {"a press without movement", {{0, 10}}, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        hud::showPotionSheet(page, *game);
        settle();
        QWidget* handle = sheet("potion-sheet")->findChild<QWidget*>(QStringLiteral("sheet-handle"));
        ASSERT_NE(handle, nullptr);
        hud_test::timedDrag(handle, c.points, c.releaseMs);
        settle();
        EXPECT_EQ(navigator.depth(), c.closes ? 1 : 2);
        while (navigator.depth() > 1) navigator.pop();
        // Lets the closed sheet disappear completely, so that the next case finds the handle of
        // its own sheet and not the old one.
        settle();
    }
}

}  // namespace
