// A sheet keeps fitting the window while its content changes: checked by the geometry rule that the
// table of every screen (tests/page/screen_geometry_test.cpp) applies.
#include <QLabel>
#include <gtest/gtest.h>

#include "base/manual_clock.h"
#include "features/game/hud/auto_attack_settings_sheet.h"
#include "loaded_game.h"
#include "support/route_geometry.h"
#include "ui/fonts.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace {

class RouteGeometry : public testing::Test {
protected:
    void SetUp() override {
        ui::Motion::setTimeSource(clock, clock);
        ui::Fonts::loadItemIcons(QStringLiteral(VIRNAK_ASSET_DIR));
        game = std::make_unique<game::IsoHuntGame>(
            game::IsoHuntGameEnv{clock, clock}, [] {}, [](bool, int, int, int) {}, [](int, int) {},
            character::CharacterGender::female, QStringLiteral("Tester"), game::IsoHuntGameOptions{});
        ASSERT_TRUE(hud_test::waitForLoadedWorld(*game, clock));
        zone::InventoryState inventory;
        inventory.ready = true;
        inventory.hpPotions = 120;
        inventory.runPotions = 3;
        inventory.critPotions = 14;
        inventory.weapon = QStringLiteral("s1_weapon");
        game->inventory.setValue(inventory);
        game->level.setValue(12);
        game->lvUpPoints.setValue(zone::LvUpPointsEvent{.points = 2});
        // The HP-threshold row shows only while the HP potion is automatic: the tallest form of the sheet.
        game::AutoPotionSettings potions = game->autoPotion.value();
        potions.hpEnabled = true;
        game->autoPotion.setValue(potions);
        page = new QLabel(QStringLiteral("game"));
        navigator.push({}, page);
        navigator.show();
    }
    void TearDown() override {
        navigator.popModals();
        settle();
        ui::Motion::resetTimeSource();
    }
    void settle() {
        for (int i = 0; i < 30; ++i) {
            clock.advance(20);
            QCoreApplication::processEvents();
        }
    }

    base::ManualClock clock;
    std::unique_ptr<game::IsoHuntGame> game;
    ui::Navigator navigator;
    QWidget* page = nullptr;
};

/// A row that appears inside an open sheet (the HP threshold shown with its switch) grows the sheet
/// instead of running past the window's bottom.
TEST_F(RouteGeometry, aSheetGrowsWithARowThatAppearsWhileItIsOpen) {
    navigator.resize(1280, 720);
    game::AutoPotionSettings potions = game->autoPotion.value();
    potions.hpEnabled = false;
    game->autoPotion.setValue(potions);
    hud::showAutoAttackSettingsSheet(page, *game);
    settle();
    potions.hpEnabled = true;
    game->autoPotion.setValue(potions);
    settle();
    auto* row = navigator.findChild<QWidget*>(QStringLiteral("hp-threshold-row"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(testing_support::routeGeometryFaults(navigator).join(QLatin1Char('\n')).toStdString(), "");
}

}  // namespace
