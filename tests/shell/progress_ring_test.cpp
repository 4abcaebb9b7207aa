// The UI kit's motion pieces for loading states: the spinning progress ring, a button busy with its
// ring, pull-to-refresh on a list and a bottom sheet dragged between its heights.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <set>

#include "base/manual_clock.h"
#include "shell_fixture.h"
#include "ui/button.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "ui/progress_ring.h"
#include "ui/pull_to_refresh.h"

namespace {

using shell_test::pump;

class LoadingKit : public ::testing::Test {
protected:
    // Reduced motion is left unset here: a test that depends on it chooses its own setting, and
    // TearDown clears that again.
    void SetUp() override { ui::Motion::setTimeSource(clock, clock); }
    void TearDown() override {
        ui::Motion::setReducedOverride(std::nullopt);
        ui::Motion::resetTimeSource();
    }
    /// Steps the clock a frame at a time and records the ring's arc after each.
    std::vector<std::pair<double, double>> frames(const ui::ProgressRing& ring, int count) {
        std::vector<std::pair<double, double>> arcs;
        for (int i = 0; i < count; ++i) {
            clock.advance(ui::Motion::kStepMs);
            // The ring's angles are read only after pending events have run, so work queued by the
            // clock step is included.
            pump();
            arcs.emplace_back(ring.startDegrees(), ring.sweepDegrees());
        }
        return arcs;
    }
    base::ManualClock clock;
};

TEST_F(LoadingKit, theRingTurnsWhileShownAndStandsStillUnderReducedMotionOrHidden) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        ui::Motion::setReducedOverride(reduced);
        QWidget host;
        host.resize(100, 100);
        auto* ring = new ui::ProgressRing(36, &host);
        host.show();
        pump();
        const auto arcs = frames(*ring, 30);
        // The set folds equal arcs together, so its size tells how many different positions the 30
        // frames showed.
        std::set<std::pair<double, double>> distinct(arcs.begin(), arcs.end());
        if (reduced) {
            EXPECT_FALSE(ring->spinning());
            EXPECT_EQ(distinct.size(), 1u) << "a still three-quarter ring";
            // Three quarters of the full 360 degrees.
            EXPECT_DOUBLE_EQ(ring->sweepDegrees(), 270);
        } else {
            EXPECT_TRUE(ring->spinning());
            EXPECT_GT(distinct.size(), 25u) << "a new arc nearly every frame";
            ring->hide();
            EXPECT_FALSE(ring->spinning()) << "a hidden ring stops";
            // The clock goes on for five more frames while the ring is hidden, and its arc must
            // stay as it was.
            const auto hiddenArc = std::make_pair(ring->startDegrees(), ring->sweepDegrees());
            frames(*ring, 5);
            EXPECT_EQ(std::make_pair(ring->startDegrees(), ring->sweepDegrees()), hiddenArc);
        }
    }
    // Over one turn the arc's start goes all the way round and its sweep grows and shrinks.
    double leastSweep = 360, mostSweep = 0;
    // arcAt() is a static function of elapsed time, so one turn can be sampled without a widget or
    // a clock. The start has to wrap to stay below 360.
    for (int ms = 0; ms < 1400; ms += 16) {
        const auto [start, sweep] = ui::ProgressRing::arcAt(ms);
        EXPECT_GE(start, 0);
        EXPECT_LT(start, 360);
        leastSweep = std::min(leastSweep, sweep);
        mostSweep = std::max(mostSweep, sweep);
    }
    EXPECT_LT(leastSweep, 30);
    EXPECT_GT(mostSweep, 260);
}

/// A strip of frames 100 ms apart, full motion above and reduced motion below, to look at.
TEST_F(LoadingKit, aFrameSequenceOfTheRingWithAndWithoutMotion) {
    constexpr int kFrames = 10;
    // Ten cells of 48 pixels make 480 across, and the two rows make 96 down.
    QImage strip(kFrames * 48, 2 * 48, QImage::Format_ARGB32);
    strip.fill(QColor(0x14, 0x17, 0x20));
    for (const bool reduced : {false, true}) {
        ui::Motion::setReducedOverride(reduced);
        QWidget host;
        host.resize(48, 48);
        auto* ring = new ui::ProgressRing(36, &host);
        // A 36 pixel ring at offset 6 sits in the middle of the 48 pixel cell.
        ring->move(6, 6);
        ring->setColor(QColor(88, 230, 255));
        host.show();
        pump();
        QImage first;
        int changed = 0;
        for (int i = 0; i < kFrames; ++i) {
            const QImage frame = host.grab().toImage();
            if (i == 0) first = frame;
            // Every frame is compared with the first one, which never differs from itself. With
            // full motion the other nine must all differ, and with reduced motion none may.
            if (frame != first) ++changed;
            // The temporary painter is destroyed at the end of this statement, which leaves the
            // strip free for the next painter and for saving.
            QPainter(&strip).drawImage(i * 48, reduced ? 48 : 0, frame);
            frames(*ring, 6);  // about 100 ms
        }
        EXPECT_EQ(changed, reduced ? 0 : kFrames - 1) << (reduced ? "reduced motion" : "full motion");
    }
    // QImage::save() does not create directories and would return false if this one were absent.
    QDir().mkpath(QStringLiteral(VIRNAK_SHELL_SCREENSHOT_DIR));
    EXPECT_TRUE(strip.save(QStringLiteral(VIRNAK_SHELL_SCREENSHOT_DIR "/progress_ring_frames.png")));
}

TEST_F(LoadingKit, aBusyButtonShowsItsSmallRingInsteadOfGreyingOut) {
    QWidget host;
    auto* button = new ui::Button(QString(), ui::Button::Style::text, 0xe163, &host);
    button->resize(48, 40);
    host.show();
    pump();
    // The ring is made on first use, so a button that was never busy has none.
    EXPECT_EQ(button->findChild<ui::ProgressRing*>(), nullptr);
    button->setBusy(true);
    auto* ring = button->findChild<ui::ProgressRing*>(QStringLiteral("buttonBusyRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->size(), QSize(18, 18));
    // Centres are rounded down to whole pixels: a 48 x 40 button has (23, 19), which puts the 18
    // pixel ring at (15, 11).
    EXPECT_EQ(ring->geometry().center(), button->rect().center());
    EXPECT_FALSE(button->isEnabled());
    button->setBusy(false);
    // The ring is hidden and not deleted when the button stops being busy, which is why this
    // pointer may still be used.
    EXPECT_FALSE(ring->isVisible());
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(LoadingKit, pullingAListDownFromItsTopAsksForARefreshOnce) {
    QScrollArea area;
    area.resize(300, 200);
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    for (int i = 0; i < 20; ++i) rows->addWidget(new QWidget);
    // Much higher than the 200 pixel area, so the list can be scrolled away from its top for the
    // last check.
    body->setMinimumHeight(800);
    area.setWidget(body);
    int refreshes = 0;
    auto* pull = new ui::PullToRefresh(&area, [&refreshes] { ++refreshes; });
    area.show();
    pump();
    QWidget* viewport = area.viewport();
    const auto drag = [&](int from, int to) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(150, from));
        // Built by hand so that the event carries the left button as held, with no button as its
        // cause, as in a real drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(150, to), viewport->mapToGlobal(QPointF(150, to)), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
        // Read before the release, since letting go ends the pull.
        const int pulled = pull->pulled();
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(150, to));
        return pulled;
    };
    // The pull follows the pointer one to one: 50 - 20 = 30 is too short to refresh, while 120 -
    // 20 = 100 is enough.
    EXPECT_EQ(drag(20, 50), 30);
    EXPECT_EQ(refreshes, 0) << "a short pull springs back";
    EXPECT_EQ(drag(20, 120), 100);
    EXPECT_EQ(refreshes, 1);
    area.verticalScrollBar()->setValue(200);
    // 140 is further than the pull that refreshed, so only the scroll position can be what stops
    // it.
    drag(20, 160);
    EXPECT_EQ(refreshes, 1) << "below the top the list scrolls, it does not refresh";
}

TEST_F(LoadingKit, aSheetWithExtentsOpensAtItsHeightAndDragsWithinThem) {
    ui::Motion::setReducedOverride(true);
    ui::Navigator navigator;
    navigator.resize(800, 1000);
    navigator.push({}, new QWidget);
    navigator.show();
    ui::RouteOptions options{.kind = ui::RouteKind::bottomSheet, .name = QStringLiteral("board")};
    // Extents are shares of the navigator's height, which at 1000 gives 700 to open with, 400 at
    // least and 950 at most.
    options.extents = ui::RouteOptions::Extents{.initialExtent = 0.7, .minExtent = 0.4, .maxExtent = 0.95};
    navigator.push(options, new QWidget);
    pump();
    // Index 0 is the page and index 1 the sheet above it.
    EXPECT_EQ(navigator.surfaceAt(1).height(), 700);
    // The route's own widget takes the drag; it fills the navigator, so positions are the same.
    auto* host = navigator.findChild<QWidget*>(QStringLiteral("route:board"));
    ASSERT_NE(host, nullptr);
    const auto drag = [&](int from, int to) {
        QTest::mousePress(host, Qt::LeftButton, {}, QPoint(400, from));
        QMouseEvent move(QEvent::MouseMove, QPointF(400, to), host->mapToGlobal(QPointF(400, to)), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(host, &move);
        QTest::mouseRelease(host, Qt::LeftButton, {}, QPoint(400, to));
        pump();
    };
    // The sheet is 700 high with its top at 300, so the press at 310 lands just inside it. Moving
    // up by 250 gives 700 + 250 = 950, exactly the upper limit.
    drag(310, 60);  // up by a quarter of the window: 95 % at most
    EXPECT_EQ(navigator.surfaceAt(1).height(), 950);
    // The top is now at 50. Moving down by 640 would leave 950 - 640 = 310, which is below the
    // minimum, so the sheet settles at 400.
    drag(60, 700);  // down past 40 %, but not far: springs back to its least height, still open
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.surfaceAt(1).height(), 400);
}

}  // namespace
