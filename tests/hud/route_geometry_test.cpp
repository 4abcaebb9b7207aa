// Every dialog and sheet of the game's screens fits: each opened in the four display languages, at the
// desktop's 1280 x 720 and at a small 960 x 540 window, and checked by one geometry rule (its surface in
// the window, its buttons and rows in its surface). Pictures go to the build tree to look at.
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>
#include <functional>

#include "base/manual_clock.h"
#include "features/auth/entry_dialogs.h"
#include "features/auth/entry_texts.h"
#include "features/character/character_texts.h"
#include "features/game/hud/auto_attack_settings_sheet.h"
#include "features/game/hud/destination_sheet.h"
#include "features/game/hud/menu/control_menu_sheet.h"
#include "features/game/hud/menu/game_info_dialog.h"
#include "features/game/hud/potion_sheets.h"
#include "features/game/render/iso_hunt_game.h"
#include "features/game/sheets/gear_sheet.h"
#include "features/game/sheets/guide_sheet.h"
#include "features/game/sheets/lv_up_stat_choice.h"
#include "features/game/sheets/onboarding_topic_sheet.h"
#include "features/game/sheets/supply_crate_dialog.h"
#include "loaded_game.h"
#include "support/route_geometry.h"
#include "ui/fonts.h"
#include "ui/motion.h"
#include "ui/navigator.h"

namespace {

const QString kShotDir = QStringLiteral(VIRNAK_HUD_SCREENSHOT_DIR);

struct Opened {
    base::ManualClock& clock;
    game::IsoHuntGame& game;
    ui::Navigator& navigator;
    QWidget* page;
    l10n::Lang lang;
};

struct Screen {
    const char* name;
    std::function<void(Opened&)> open;
};

/// Every dialog and sheet the game's screens open, each through its own opener.
const std::vector<Screen>& screens() {
    namespace ct = character_texts;
    namespace et = entry_texts;
    static const std::vector<Screen> all{
        {"characterDeleteDialog",
         [](Opened& o) {
             entry::showConfirmDialog(o.navigator, QStringLiteral("characterDeleteDialog"), ct::kDeleteCharacter.in(o.lang),
                                      ct::deleteQuestion(o.lang, QStringLiteral("Tester")), ct::kCancel.in(o.lang),
                                      ct::kDelete.in(o.lang), true);
         }},
        {"logoutDialog",
         [](Opened& o) {
             entry::showConfirmDialog(o.navigator, QStringLiteral("logoutDialog"), et::kLogOut.in(o.lang),
                                      et::kLogOutQuestion.in(o.lang), et::kCancel.in(o.lang), et::kLogOut.in(o.lang),
                                      false);
         }},
        {"deleteAccountDialog",
         [](Opened& o) {
             entry::showConfirmDialog(o.navigator, QStringLiteral("deleteAccountDialog"), et::kDeleteAccount.in(o.lang),
                                      et::kDeleteQuestion.in(o.lang), et::kCancel.in(o.lang),
                                      et::kDeleteAccount.in(o.lang), true);
         }},
        {"autoAttackSettingsSheet", [](Opened& o) { hud::showAutoAttackSettingsSheet(o.page, o.game); }},
        {"potionSheet", [](Opened& o) { hud::showPotionSheet(o.page, o.game); }},
        {"autoCombatSheet", [](Opened& o) { hud::showAutoCombatSheet(o.page, o.game); }},
        {"destinationSheet", [](Opened& o) { hud::showDestinationSheet(o.page, o.game); }},
        {"controlMenuSheet", [](Opened& o) { hud::showControlMenuSheet(o.page, o.game); }},
        {"gameInfoDialog",
         [](Opened& o) {
             hud::showGameInfoDialog(o.navigator, o.lang, QStringLiteral("tester@example.com"), nullptr);
         }},
        {"gearSheet", [](Opened& o) { sheets::showGearPaperdollSheet(o.navigator, o.game, o.lang); }},
        {"supplyCrateDialog",
         [](Opened& o) { sheets::showSupplyCrateDialog(o.navigator, o.game, QStringLiteral("container_recovered_supply"), o.lang); }},
        {"lvUpStatChoice", [](Opened& o) { sheets::showLvUpStatChoiceMenu(o.navigator, o.game, o.lang); }},
        {"huntingGuideSheet", [](Opened& o) { sheets::showHuntingGuideSheet(o.navigator, o.lang, std::nullopt); }},
        {"gameRulesSheet", [](Opened& o) { sheets::showGameRulesSheet(o.navigator, o.lang, {}); }},
        {"onboardingTopicSheet",
         [](Opened& o) { sheets::showOnboardingTopicSheet(o.navigator, onboarding_texts::ObTopic::comm, o.lang); }},
    };
    return all;
}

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

TEST_F(RouteGeometry, everyDialogAndSheetFitsTheWindowInFourLanguages) {
    const QSize sizes[] = {QSize(1280, 720), QSize(960, 540)};
    const l10n::Lang langs[] = {l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh};
    QDir().mkpath(kShotDir);
    for (const QSize size : sizes) {
        navigator.resize(size);
        for (const l10n::Lang lang : langs) {
            game->language = lang;
            for (const Screen& screen : screens()) {
                SCOPED_TRACE(testing::Message() << screen.name << " " << l10n::langCode(lang).toStdString() << " "
                                                << size.width() << "x" << size.height());
                Opened opened{clock, *game, navigator, page, lang};
                screen.open(opened);
                settle();
                ASSERT_GT(navigator.depth(), 1) << "the screen opened";
                EXPECT_EQ(testing_support::routeGeometryFaults(navigator).join(QLatin1Char('\n')).toStdString(), "");
                if (size.width() == 1280)
                    navigator.grab().save(QStringLiteral("%1/geometry_%2_%3.png")
                                              .arg(kShotDir, QLatin1String(screen.name), l10n::langCode(lang)));
                navigator.popModals();
                settle();
            }
        }
    }
}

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
