// The low-health vignette and the dungeon read-only overlay as real widgets over a game object's
// notifiers, their pulses on a manual clock; pictures of both over a world in four languages.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "base/manual_clock.h"
#include "features/game/overlays/dungeon_read_only_overlay.h"
#include "features/game/overlays/hp_vignette.h"
#include "game2d/canvas.h"
#include "game2d/game.h"
#include "game2d/gl_offscreen_target.h"
#include "support/await_events.h"
#include "ui/motion.h"
#include "world/iso_hunt_game.h"

namespace {

using game_overlays::DungeonReadOnlyOverlay;
using game_overlays::HpVignette;

// Drives the two warning layers through the values of a game object and checks what they show, how
// they pulse and where they lie. Setting a notifier such as hp or dungeonReadOnly is expected to
// change the widgets at once, while the pulses move only when the test advances a ManualClock
// installed in ui::Motion. That time source is global, so it goes in before the widgets are made
// and is reset before the clock is gone. Game objects are waited for with waitForWorld() before
// use. The last test saves pictures instead of measuring.
const QString kShotDir = QStringLiteral(VIRNAK_EFFECTS_SCREENSHOT_DIR);

/// Turns the loop until the game's world has finished loading (a world dropped mid-load leaks its load).
void waitForWorld(game::IsoHuntGame& game) {
    // Real time, not the manual clock: the load runs through the event loop, and a clock that
    // stands still would never end the wait.
    QElapsedTimer timer;
    timer.start();
    while (!game.world().isLoaded() && timer.elapsed() < testing_support::kEventCeilingMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // A fatal failure leaves only this helper; the caller goes on, with the failure recorded.
    ASSERT_TRUE(game.world().isLoaded());
}

// One row of expectations: hit points in, then the intensity and the edge alpha at both ends of
// the pulse.
struct VignetteCase {
    int hp;
    int maxHp;
    double intensity;
    double lowAlpha;   // at pulse 0
    double highAlpha;  // at pulse 1
};

TEST(HpVignette, intensityAndEdgeAlphaFollowTheShareOfHitPoints) {
    // The expected intensity rises from 0 at 30 % to 1 at 10 % and stays there: 20 % gives (0.30 -
    // 0.20) / 0.20 = 0.5. The high alpha is 0.62 times the intensity, here 0.31. The low alpha is
    // that times 1 - 0.4 * intensity, so 0.31 * 0.8 = 0.248; the beat gets deeper as health falls.
    // A maximum of 0 counts as no warning.
    const VignetteCase cases[] = {
        {100, 100, 0, 0, 0},      {30, 100, 0, 0, 0},         {29, 100, 0.05, 0.03038, 0.031},
        {20, 100, 0.5, 0.248, 0.31}, {10, 100, 1, 0.372, 0.62}, {3, 100, 1, 0.372, 0.62},
        {0, 100, 1, 0.372, 0.62}, {0, 0, 0, 0, 0},            {50, 0, 0, 0, 0},
    };
    for (const VignetteCase& c : cases) {
        const double i = HpVignette::intensityFor(c.hp, c.maxHp);
        EXPECT_NEAR(i, c.intensity, 1e-9) << c.hp << "/" << c.maxHp;
        // edgeAlphaFor() is asked only about a positive intensity; at zero the layer is not shown
        // and the row holds 0.
        EXPECT_NEAR(i > 0 ? HpVignette::edgeAlphaFor(i, 0) : 0, c.lowAlpha, 1e-9) << c.hp << "/" << c.maxHp;
        EXPECT_NEAR(i > 0 ? HpVignette::edgeAlphaFor(i, 1) : 0, c.highAlpha, 1e-9) << c.hp << "/" << c.maxHp;
    }
}

TEST(DungeonReadOnlyOverlay, countdownTextsInFourLanguages) {
    // Zero and below share the text without a number, so a late countdown never shows negative
    // seconds.
    const std::tuple<int, l10n::Lang, const char*> cases[] = {
        {60, l10n::Lang::En, "Moving to the main map in 60s"},
        {1, l10n::Lang::En, "Moving to the main map in 1s"},
        {0, l10n::Lang::En, "Moving to the main map…"},
        {-3, l10n::Lang::En, "Moving to the main map…"},
        {42, l10n::Lang::Ko, "42초 후 메인 맵으로 이동됩니다"},
        {0, l10n::Lang::Ko, "메인 맵으로 이동 중…"},
        {9, l10n::Lang::Ja, "9秒後にメインマップへ移動します"},
        {0, l10n::Lang::Ja, "メインマップへ移動中…"},
        {15, l10n::Lang::Zh, "15秒后返回主地图"},
        {0, l10n::Lang::Zh, "正在返回主地图…"},
    };
    for (const auto& [n, lang, text] : cases)
        EXPECT_EQ(DungeonReadOnlyOverlay::countdownText(n, lang), QString::fromUtf8(text)) << n;
}

/// A game object (not attached: only its notifiers are used) and a game area with a button under
/// the layers, on a manual clock.
class GameOverlaysTest : public ::testing::Test {
protected:
    GameOverlaysTest() {
        // Set before the widgets exist, so that their pulses start on the manual clock. The
        // override on the next line keeps the pulses moving whatever the machine's own
        // reduced-motion setting is.
        ui::Motion::setTimeSource(clock, clock);
        ui::Motion::setReducedOverride(false);
        game = std::make_unique<game::IsoHuntGame>(game::IsoHuntGameEnv{clock, clock}, [] {}, [](bool, int, int, int) {},
                                                   [](int, int) {}, character::CharacterGender::female,
                                                   QStringLiteral("Tester"));
        waitForWorld(*game);
        game->hp.setValue(game->maxHp.value());  // a fresh game object reads 0 hit points
        area.resize(640, 360);
        underneath = new QPushButton(QStringLiteral("under"), &area);
        underneath->setGeometry(20, 20, 120, 40);
        // Both layers are created after the button under the same parent, and Qt stacks later
        // siblings on top, so they cover it.
        vignette = new HpVignette(*game, &area);
        overlay = new DungeonReadOnlyOverlay(*game, l10n::Lang::En, &area);
        area.show();
        QCoreApplication::processEvents();
    }
    // The layers are built on *game and have to go before it. As children of area they would
    // otherwise live until the members are destroyed, after game.reset(); deleting them here also
    // takes them off the parent, so they are not deleted twice. The time source is reset last,
    // while clock still exists.
    ~GameOverlaysTest() override {
        delete overlay;
        delete vignette;
        game.reset();
        ui::Motion::setReducedOverride(std::nullopt);
        ui::Motion::resetTimeSource();
    }
    // The maximum goes first, so by the time hp changes the share is worked out against the new
    // maximum. In between, the old hit points stand against it for a moment.
    void setHp(int hp, int maxHp) {
        game->maxHp.setValue(maxHp);
        game->hp.setValue(hp);
    }
    // Renders the widget and its children without a window background onto a clear image, so the
    // alpha read is what the layer itself painted. The point is in the widget's own coordinates.
    QColor pixel(QWidget* widget, QPoint at) {
        QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget->render(&image, {}, {}, QWidget::DrawChildren);
        return image.pixelColor(at);
    }

    // Declared first and so destroyed last: the game and the motion time source both refer to it.
    base::ManualClock clock;
    std::unique_ptr<game::IsoHuntGame> game;
    QWidget area;
    QPushButton* underneath = nullptr;
    HpVignette* vignette = nullptr;
    DungeonReadOnlyOverlay* overlay = nullptr;
};

TEST_F(GameOverlaysTest, vignetteShowsBelowThirtyPercentAndBeatsWithItsPulse) {
    // 30 of 100 is the border itself and must not show the layer yet.
    setHp(30, 100);
    EXPECT_FALSE(vignette->isVisible());
    EXPECT_FALSE(vignette->pulse().started()) << "no pulse before it is first needed";

    setHp(20, 100);
    ASSERT_TRUE(vignette->isVisible());
    EXPECT_EQ(vignette->geometry(), area.rect());
    EXPECT_NEAR(vignette->edgeAlpha(), 0.248, 1e-9);
    // One beat takes 1700 ms, from low to high and back. A quarter in, the alpha is halfway
    // between 0.248 and 0.31, which is 0.279; the top comes at 850 ms.
    clock.advance(425);
    EXPECT_NEAR(vignette->edgeAlpha(), 0.279, 0.003);
    clock.advance(425);
    EXPECT_NEAR(vignette->edgeAlpha(), 0.31, 0.003);
    clock.advance(850);
    EXPECT_NEAR(vignette->edgeAlpha(), 0.248, 0.003);

    // Red at the corners, clear in the middle.
    const QColor corner = pixel(vignette, {1, 1});
    EXPECT_GT(corner.alpha(), 30);
    EXPECT_GT(corner.red(), corner.green());
    EXPECT_EQ(pixel(vignette, {320, 180}).alpha(), 0);

    setHp(30, 100);
    EXPECT_FALSE(vignette->isVisible());
    EXPECT_TRUE(vignette->pulse().running()) << "the pulse runs on until the layer goes";
    // The maximum drops to 0 here, a share that cannot be worked out by division.
    setHp(50, 0);
    EXPECT_FALSE(vignette->isVisible()) << "no maximum: no vignette";
}

TEST_F(GameOverlaysTest, overlayComesAndGoesWithTheFlagAndShowsTheCountdown) {
    EXPECT_FALSE(overlay->isVisible());
    // The countdown is set before the flag, so the banner already has its number when it appears.
    game->dungeonExitCountdown.setValue(60);
    game->dungeonReadOnly.setValue(true);
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->banner()->title(), QStringLiteral("Your level is too low to hunt here"));
    EXPECT_EQ(overlay->banner()->countdownLine(), QStringLiteral("Moving to the main map in 60s"));
    const QRect banner = overlay->banner()->geometry();
    // The banner's centre sits at 19 % of the height, here 68.4; the margin allows for whole-pixel
    // geometry.
    EXPECT_NEAR(banner.center().y(), 360 * 0.19, 1.5);
    EXPECT_NEAR(banner.center().x(), 320, 1.5);

    EXPECT_NEAR(overlay->edges()->strength(), 0.45, 1e-9);
    // Half a beat of the edge glow: from its rest strength of 0.45 to its peak of 0.72.
    clock.advance(1100);
    EXPECT_NEAR(overlay->edges()->strength(), 0.72, 0.01);
    const QColor top = pixel(overlay, {320, 0});
    EXPECT_GT(top.alpha(), 150);
    EXPECT_GT(top.red(), 100);

    game->dungeonExitCountdown.setValue(0);
    EXPECT_EQ(overlay->banner()->countdownLine(), QStringLiteral("Moving to the main map…"));

    game->dungeonReadOnly.setValue(false);
    EXPECT_FALSE(overlay->isVisible()) << "leaving the gated map hides it at once";
}

TEST_F(GameOverlaysTest, pointerInputPassesThroughBothLayersToTheGame) {
    setHp(5, 100);
    game->dungeonReadOnly.setValue(true);
    // childAt() passes over hidden widgets, so the checks below would prove nothing if a layer
    // were not showing.
    ASSERT_TRUE(vignette->isVisible() && overlay->isVisible());
    const QPoint onButton = underneath->geometry().center();
    EXPECT_EQ(area.childAt(onButton), underneath);
    const QPoint onBanner = overlay->banner()->geometry().center();
    // The banner's centre lies clear of the button, so with the layers letting input through no
    // child is left at that point.
    EXPECT_EQ(area.childAt(onBanner), nullptr) << "the banner takes no input either";
}

TEST_F(GameOverlaysTest, layersFollowTheSizeOfTheGameArea) {
    setHp(5, 100);
    game->dungeonReadOnly.setValue(true);
    area.resize(1000, 500);
    // The layers have to notice that their parent changed size, so pending events are handled
    // before the geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(vignette->geometry(), area.rect());
    EXPECT_EQ(overlay->geometry(), area.rect());
    EXPECT_EQ(overlay->edges()->geometry(), area.rect());
    EXPECT_NEAR(overlay->banner()->geometry().center().x(), 500, 1.5);
}

/// A stand-in floor drawn by the game engine, as the game view would show it.
QImage worldPicture(QSize size) {
    // An empty game: the floor comes from the checker loops below, and colours alternate by the
    // parity of column plus row.
    game2d::Game world;
    world.setCanvasSize(QSizeF(size));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    game2d::drawRaster(
        image,
        [&](game2d::Canvas& canvas) {
            for (int y = 0; y < size.height(); y += 40)
                for (int x = 0; x < size.width(); x += 80)
                    canvas.fillRect(QRectF(x, y, 80, 40),
                                    ((x / 80 + y / 40) & 1) ? QColor(70, 96, 78) : QColor(58, 82, 66));
            world.renderTree(canvas);
        },
        Qt::black);
    return image;
}

TEST(GameOverlayScreenshots, vignetteAndDungeonOverlayOverTheWorldInFourLanguages) {
    base::ManualClock clock;
    ui::Motion::setTimeSource(clock, clock);
    const std::pair<l10n::Lang, const char*> langs[] = {
        {l10n::Lang::En, "en"}, {l10n::Lang::Ko, "ko"}, {l10n::Lang::Ja, "ja"}, {l10n::Lang::Zh, "zh"}};
    QDir().mkpath(kShotDir);
    for (const auto& [lang, code] : langs) {
        // A new game and new widgets for each language, so no values carry over; only the clock
        // runs on.
        game::IsoHuntGame game(game::IsoHuntGameEnv{clock, clock}, [] {}, [](bool, int, int, int) {}, [](int, int) {},
                               character::CharacterGender::male, QStringLiteral("Tester"));
        waitForWorld(game);
        QLabel area;
        area.resize(960, 540);
        area.setPixmap(QPixmap::fromImage(worldPicture(area.size())));
        auto* vignette = new HpVignette(game, &area);
        auto* overlay = new DungeonReadOnlyOverlay(game, lang, &area);
        area.show();
        // 24 of 200 is 12 %, which gives an intensity of 0.9 by the scale tested above.
        game.maxHp.setValue(200);
        game.hp.setValue(24);
        game.dungeonExitCountdown.setValue(37);
        game.dungeonReadOnly.setValue(true);
        // Close to the vignette's peak at 850 ms, so the picture shows it near its strongest.
        clock.advance(800);
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.grab().toImage().save(QStringLiteral("%1/game_overlays_%2.png").arg(kShotDir, code)));
        delete overlay;
        delete vignette;
    }
    // The clock is local to this test, so the global time source must let go of it before it
    // leaves scope.
    ui::Motion::resetTimeSource();
}

}  // namespace
