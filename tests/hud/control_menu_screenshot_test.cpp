// Pictures of the control menu, its pages and the sheets behind it over the running world, in the
// four display languages, written to the build tree to look at.
#include <QAbstractButton>
#include <QDir>

#include "features/game/hud/auto_attack_settings_sheet.h"
#include "features/game/hud/destination_sheet.h"
#include "features/game/hud/menu/control_menu_sheet.h"
#include "features/game/hud/menu/game_info_dialog.h"
#include "hud_fixture.h"

namespace {

using hud_test::HudOverZonePeer;

const QString kMenuShotDir = QStringLiteral(VIRNAK_HUD_SCREENSHOT_DIR);

class ControlMenuScreenshots : public HudOverZonePeer {
protected:
    void SetUp() override {
        HudOverZonePeer::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below could use a view that was not created.
        if (HasFatalFailure()) return;
        // The base TearDown clears this override again, so it does not reach other tests.
        ui::Motion::setReducedOverride(true);
        view->setFrameCallback([](double) {});
    }

    void TearDown() override {
        // The sheets were given a reference to the game, so they close before the base class
        // destroys the navigator and the game.
        closeAll();
        HudOverZonePeer::TearDown();
    }

    void shoot(const QString& name) {
        // mkpath also succeeds when the directory is already there, so this can run before every
        // picture.
        QDir().mkpath(kMenuShotDir);
        frames(3);
        ASSERT_TRUE(navigator->grab().save(QStringLiteral("%1/%2.png").arg(kMenuShotDir, name)));
    }
    // Depth 1 is the game's own page, pushed by the base fixture; it has to stay for the next
    // sheet.
    void closeAll() {
        while (navigator->depth() > 1) navigator->pop();
        frames(3);
    }
    void tapInMenu(const QString& name) {
        // The search starts at the top route, so the menu must be uppermost; its inner pages are
        // found too, as they live inside it.
        QWidget* menu = navigator->top()->content()->findChild<QWidget*>(QStringLiteral("control-menu"));
        ASSERT_NE(menu, nullptr);
        auto* button = menu->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        frames(3);
    }
};

TEST_F(ControlMenuScreenshots, theMenuItsPagesAndItsSheetsInFourLanguages) {
    const struct {
        l10n::Lang lang;
        const char* code;
    } langs[] = {{l10n::Lang::En, "en"}, {l10n::Lang::Ko, "ko"}, {l10n::Lang::Ja, "ja"}, {l10n::Lang::Zh, "zh"}};
    // The desktop's window: the menu as a side panel.
    navigator->resize(1280, 720);
    frames(3);
    for (const auto& l : langs) {
        game->language = l.lang;
        // The HUD is built anew for every language, because the language is handed to it when it
        // is made.
        overlay = nullptr;
        showHud(l.lang);
        hud::ControlMenuHost host;
        // A guest gets the account upgrade row, so the pictures include it.
        host.isGuest = [] { return true; };
        hud::showControlMenuSheet(view, *game, host);
        shoot(QStringLiteral("control_menu_%1").arg(QLatin1String(l.code)));
        tapInMenu(QStringLiteral("control-menu-pad-position"));
        shoot(QStringLiteral("control_menu_pad_group_%1").arg(QLatin1String(l.code)));
        tapInMenu(QStringLiteral("control-menu-overhead-display"));
        shoot(QStringLiteral("control_menu_overhead_%1").arg(QLatin1String(l.code)));
        // The animation row belongs to the menu's list, so the overhead page is left first.
        tapInMenu(QStringLiteral("control-page-back"));
        tapInMenu(QStringLiteral("control-menu-animation"));
        shoot(QStringLiteral("control_menu_animation_%1").arg(QLatin1String(l.code)));
        closeAll();
        hud::showDestinationSheet(view, *game);
        shoot(QStringLiteral("destination_sheet_%1").arg(QLatin1String(l.code)));
        closeAll();
        hud::showAutoAttackSettingsSheet(view, *game);
        shoot(QStringLiteral("auto_attack_settings_%1").arg(QLatin1String(l.code)));
        closeAll();
        hud::showGameInfoDialog(*navigator, l.lang, QStringLiteral("hunter@example.com"), nullptr);
        shoot(QStringLiteral("game_info_%1").arg(QLatin1String(l.code)));
        closeAll();
        // Deleted here so that the next language's HUD does not lie over this one.
        delete overlay;
        overlay = nullptr;
    }
    // The bottom-sheet form on a narrow, tall screen.
    navigator->resize(420, 860);
    game->language = l10n::Lang::En;
    hud::showControlMenuSheet(view, *game, {});
    shoot(QStringLiteral("control_menu_bottom_sheet_en"));
    closeAll();
}

}  // namespace
