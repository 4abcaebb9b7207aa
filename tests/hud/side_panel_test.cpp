// The control menu's game panel opened from the HUD's Menu button: where the side panel stands at
// several window sizes (and when the bottom sheet takes its place), its frame with the shadow under it,
// and its way in, its way out and its size change, frame by frame and under reduced motion.
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QtMath>
#include <cmath>

#include "features/game/hud/design/game_panel.h"
#include "features/game/hud/design/game_panel_shadow.h"
#include "features/game/hud/menu/control_menu_sheet.h"
#include "features/game/hud/top_bar.h"
#include "hud_fixture.h"

namespace {

using hud_test::HudOverZonePeer;

const QString kSidePanelShotDir = QStringLiteral(VIRNAK_HUD_SCREENSHOT_DIR);

QCoro::Task<> completeTaskInto(QCoro::Task<> task, bool* done) {
    co_await std::move(task);
    *done = true;
}

double outCubic(double t) { return 1 - std::pow(1 - t, 3); }

/// What the player sees of the panel at one moment.
struct PanelFrame {
    double opacity = 0;
    QRect box;  // the frame in the window
};

class SidePanel : public HudOverZonePeer {
protected:
    void SetUp() override {
        HudOverZonePeer::SetUp();
        if (HasFatalFailure()) return;
        view->setFrameCallback([](double) {});
        navigator->resize(1280, 720);
        settle();
        showHud();
        // The game page serves the game's open-menu hook with the control menu; the Menu button calls it.
        game->onOpenControlMenu = [this] {
            closed = false;
            completeTaskInto(hud::showControlMenuSheet(view, *game, {}), &closed);
        };
    }
    void TearDown() override {
        while (navigator && navigator->depth() > 1) navigator->pop();
        frames(30);
        HudOverZonePeer::TearDown();
    }

    void resizeWindow(QSize size) {
        navigator->resize(size);
        settle();
    }

    /// Taps the HUD's Menu button (or, where the top bar has no room for it, calls the game's open-menu
    /// hook as the voice command does); the panel starts to come in.
    void tapMenu(bool viaHook = false) {
        QWidget* button = overlay->topBar()->findChild<QWidget*>(QStringLiteral("hud-menu"));
        ASSERT_NE(button, nullptr);
        if (viaHook)
            game->onOpenControlMenu();
        else
            QTest::mouseClick(navigator->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(navigator.get(), button->rect().center()));
        settle();
        ASSERT_TRUE(panelShown());
        surface_ = navigator->top()->content();
    }
    void openAndSettle(bool viaHook = false) {
        tapMenu(viaHook);
        runMs(400);
    }
    /// A tap on the barrier left of the panel.
    void tapBarrier() {
        QTest::mouseClick(navigator->windowHandle(), Qt::LeftButton, {}, QPoint(40, navigator->height() / 2));
        settle();
    }

    bool panelShown() const { return navigator->top() && navigator->top()->name() == QStringLiteral("gamePanel"); }
    /// Where the open panel stands once in place.
    QRect restingBox() const { return navigator->surfaceAt(navigator->depth() - 1); }

    PanelFrame frameNow() const {
        PanelFrame f;
        if (!surface_ || !surface_->isVisibleTo(navigator.get())) return f;
        f.box = QRect(surface_->mapTo(navigator.get(), QPoint(0, 0)), surface_->size());
        const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(surface_->parentWidget()->graphicsEffect());
        f.opacity = fade ? fade->opacity() : 1.0;
        return f;
    }
    /// The frame `ms` after `startMs` on the clock.
    PanelFrame frameAt(std::int64_t startMs, int ms) {
        clock.advance(startMs + ms - clock.monotonicMs());
        settle();
        return frameNow();
    }

    QPointer<QWidget> surface_;
    bool closed = false;
};

TEST_F(SidePanel, standsAgainstTheRightEdgeVerticallyCentredWithinTwelvePixelsAtEveryWindowSize) {
    ui::Motion::setReducedOverride(true);
    const struct {
        const char* name;
        QSize window;
        bool side;
        QSize box;
        bool viaHook = false;
    } cases[] = {
        {"desktop window", {1280, 720}, true, {420, 696}},
        {"the small 960 x 540 window", {960, 540}, true, {384, 516}},
        // The program sets no least window size: a landscape window below 600 wide still gets the side
        // panel, and one narrower than the least side width keeps it inside the margins (the top bar
        // has no room for the Menu button there).
        {"small landscape window", {590, 400}, true, {320, 376}},
        {"tiny landscape window", {320, 240}, true, {296, 216}, true},
        {"tall narrow window", {420, 860}, false, {420, 430}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resizeWindow(c.window);
        openAndSettle(c.viaHook);
        ASSERT_TRUE(panelShown());
        EXPECT_EQ(navigator->top()->kind(), c.side ? ui::RouteKind::sidePanel : ui::RouteKind::bottomSheet);
        const QRect box = frameNow().box;
        EXPECT_EQ(box.size(), c.box);
        EXPECT_EQ(box, restingBox());
        if (c.side) {
            EXPECT_EQ(c.window.width() - 1 - box.right(), 12) << "right-aligned inside the margin";
            EXPECT_GE(box.left(), 12);
            EXPECT_GE(box.top(), 12);
            EXPECT_LE(std::abs(box.top() - (c.window.height() - 1 - box.bottom())), 1) << "vertically centred";
        } else {
            EXPECT_EQ(box.bottom(), c.window.height() - 1) << "the sheet stands on the bottom edge";
            EXPECT_EQ(box.width(), c.window.width());
        }
        // The frame's shadow lies under it, reaching further below than above.
        const QWidget* frame = surface_.data();
        auto* shadow = frame->parentWidget()->findChild<hud::GamePanelShadow*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(shadow, nullptr);
        EXPECT_TRUE(shadow->isVisible());
        EXPECT_TRUE(shadow->geometry().contains(frame->geometry()));
        EXPECT_GT(shadow->geometry().bottom() - frame->geometry().bottom(),
                  frame->geometry().top() - shadow->geometry().top());
        const QObjectList& siblings = frame->parentWidget()->children();
        EXPECT_EQ(siblings.indexOf(shadow) + 1, siblings.indexOf(const_cast<QWidget*>(frame))) << "just under the frame";
        navigator->grab();  // paints without warnings
        navigator->pop();
        frames(5);
    }
}

TEST_F(SidePanel, aTapOnTheBarrierClosesThePanelWithNothingAndTheHudComesBack) {
    ui::Motion::setReducedOverride(true);
    openAndSettle();
    EXPECT_TRUE(hud::GamePanelRoute::panelOpen().value());
    tapBarrier();
    frames(3);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(hud::GamePanelRoute::panelOpen().value());
}

/// The way in, the way out and a size change (the window grows while the menu is open): half way
/// through the panel is part way along its curve, at 280 ms it is at rest; under reduced motion it is
/// at rest at once.
TEST_F(SidePanel, comesInGoesOutAndResizesOver280MsOrAtOnceUnderReducedMotion) {
    enum class Act { open, close, resize };
    const struct {
        const char* name;
        Act act;
        bool reduced;
    } cases[] = {
        {"open", Act::open, false},   {"open, reduced motion", Act::open, true},
        {"close", Act::close, false}, {"close, reduced motion", Act::close, true},
        {"resize", Act::resize, false}, {"resize, reduced motion", Act::resize, true},
    };
    const QSize big(1280, 720), small(960, 540);
    // Half way, on the 16 ms steps of the animation clock: 9 steps in.
    constexpr int kMidMs = 144;
    const double half = double(kMidMs) / 280;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Motion::setReducedOverride(c.reduced);
        resizeWindow(c.act == Act::resize ? small : big);
        if (c.act != Act::open) openAndSettle();
        const QRect before = panelShown() ? restingBox() : QRect();
        const std::int64_t start = clock.monotonicMs();
        switch (c.act) {
        case Act::open: tapMenu(); break;
        case Act::close: tapBarrier(); break;
        case Act::resize: navigator->resize(big); break;
        }
        if (HasFatalFailure()) return;
        const PanelFrame first = frameAt(start, 0);
        const PanelFrame mid = frameAt(start, kMidMs);
        // The panel paints mid-way without warnings; the picture shows the fade and the slide.
        const QImage midway = navigator->grab().toImage();
        if (!c.reduced && c.act != Act::resize) {
            QDir().mkpath(kSidePanelShotDir);
            midway.save(QStringLiteral("%1/side_panel_%2_midway.png")
                            .arg(kSidePanelShotDir, c.act == Act::open ? QStringLiteral("opening") : QStringLiteral("closing")));
        }
        const PanelFrame end = frameAt(start, 300);
        const QRect rest = c.act == Act::open ? restingBox() : QRect();
        switch (c.act) {
        case Act::open: {
            const double p = c.reduced ? 1 : outCubic(half);
            EXPECT_NEAR(first.opacity, c.reduced ? 1 : 0, 0.01);
            EXPECT_EQ(first.box.x() - rest.x(), c.reduced ? 0 : std::lround(0.08 * rest.width()))
                << "starts 8 % of its width right of its place";
            EXPECT_NEAR(mid.opacity, p, 0.01);
            EXPECT_NEAR(mid.box.x() - rest.x(), (1 - p) * 0.08 * rest.width(), 1);
            EXPECT_EQ(mid.box.size(), rest.size());
            EXPECT_DOUBLE_EQ(end.opacity, 1);
            EXPECT_EQ(end.box, rest);
            break;
        }
        case Act::close: {
            // Backwards along the way in: an ease-in, slow to start and gone at the end.
            const double p = c.reduced ? 0 : std::pow(1 - half, 3);
            EXPECT_TRUE(closed) << "the result completes when the close starts";
            if (c.reduced) {
                EXPECT_EQ(first.opacity, 0) << "gone at once";
            } else {
                EXPECT_NEAR(first.opacity, 1, 0.01);
                EXPECT_NEAR(mid.opacity, p, 0.01);
                EXPECT_NEAR(mid.box.x() - before.x(), (1 - p) * 0.08 * before.width(), 1);
            }
            EXPECT_EQ(end.opacity, 0) << "the panel has gone";
            EXPECT_FALSE(hud::GamePanelRoute::panelOpen().value());
            break;
        }
        case Act::resize: {
            const QSize to(420, 696);
            const QSize from = before.size();
            const double p = c.reduced ? 1 : outCubic(half);
            EXPECT_EQ(first.box.size(), c.reduced ? to : from);
            EXPECT_NEAR(mid.box.width(), from.width() + (to.width() - from.width()) * p, 1);
            EXPECT_NEAR(mid.box.height(), from.height() + (to.height() - from.height()) * p, 1);
            EXPECT_EQ(mid.box.right(), big.width() - 1 - 12) << "against the right edge all the way";
            EXPECT_LE(std::abs(mid.box.top() - (big.height() - 1 - mid.box.bottom())), 1);
            EXPECT_EQ(end.box, QRect(QPoint(big.width() - 12 - to.width(), 12), to));
            EXPECT_DOUBLE_EQ(end.opacity, 1);
            break;
        }
        }
        while (navigator->depth() > 1) navigator->pop();
        frames(30);
    }
}

}  // namespace
