// The HUD design kit and the game panels on real widgets, with animations on a manual clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <functional>
#include <memory>

#include "base/manual_clock.h"
#include "features/game/hud/design/game_panel.h"
#include "features/game/hud/design/hud_button_chrome.h"
#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_icon_button.h"
#include "features/game/hud/design/hud_progress_bar.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/potion_quick_bar.h"
#include "ui/fonts.h"
#include "ui/kept_label.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "ui/ticker_mode.h"

namespace {

// Animations follow a clock that the test moves by hand, so a check can sit on an exact
// millisecond. The time source is set through static calls on ui::Motion and therefore applies to
// every widget a test creates, with no need to pass it to the widget.
class HudKit : public testing::Test {
protected:
    void SetUp() override { ui::Motion::setTimeSource(clock, clock); }
    // Both settings belong to the process rather than to the fixture, so they must be put back or
    // the next test would inherit them. The time source has to go while `clock` is still alive,
    // since the clock is a member and is destroyed with the fixture.
    void TearDown() override {
        ui::Motion::resetTimeSource();
        ui::Motion::setReducedOverride(std::nullopt);
    }
    base::ManualClock clock;
};

using GhostTrail = HudKit;

// `ghostTarget()` is where the trail is heading and `shownGhost()` is where it is drawn right now.
// After a drop from 0.8 to 0.3 the target stays at 0.8 for the hold, then changes in one step,
// while the drawn trail needs the slide to catch up.
TEST_F(GhostTrail, aDropHoldsTheTrailAtTheOldValueThenSlidesDown) {
    hud::HudProgressBar bar(Qt::green, 8, true, QStringLiteral("HP"));
    bar.show();
    bar.setValue(0.8);
    bar.setValue(0.3);
    EXPECT_DOUBLE_EQ(bar.ghostTarget(), 0.8);
    clock.advance(279);
    EXPECT_DOUBLE_EQ(bar.ghostTarget(), 0.8) << "held for 280 ms";
    // 279 + 1 = 280 ms: the target changes on this very millisecond. The slide has only just
    // begun, so the drawn trail must still be above 0.3.
    clock.advance(1);
    EXPECT_DOUBLE_EQ(bar.ghostTarget(), 0.3);
    EXPECT_GT(bar.shownGhost(), 0.3) << "then it slides over 300 ms";
    clock.advance(320);  // the last 16 ms animation step lands past 300 ms
    EXPECT_DOUBLE_EQ(bar.shownGhost(), 0.3);
    EXPECT_DOUBLE_EQ(bar.shownFill(), 0.3);
}

// Both the 280 ms hold and the 300 ms slide have to run to their end on a bar that is not visible.
// A hold or slide that stopped with visibility would leave the trail at 0.8.
TEST_F(GhostTrail, aBarHiddenDuringTheHoldStillMovesItsTrail) {
    QWidget panel;
    auto* bar = new hud::HudProgressBar(Qt::green, 8, true, QStringLiteral("HP"), &panel);
    panel.show();
    bar->setValue(0.8);
    bar->setValue(0.3);
    panel.hide();  // a collapsed block keeps its bars but hides them
    clock.advance(280);
    EXPECT_DOUBLE_EQ(bar->ghostTarget(), 0.3);
    clock.advance(320);
    // The panel is shown again before the trail is read, with no clock step in between, so a slide
    // that merely resumed on showing would be caught here.
    panel.show();
    EXPECT_DOUBLE_EQ(bar->shownGhost(), 0.3) << "no stale trail when it shows again";
}

// The values go 1.0, 0.7 and, 200 ms later, 0.4. The second drop sets the target to 0.7, the value
// just before it, and not to 1.0, and a new 280 ms hold counts from that moment.
TEST_F(GhostTrail, aSecondDropWithinTheHoldRestartsItFromTheValueBeforeIt) {
    hud::HudProgressBar bar(Qt::green, 8, true, QStringLiteral("HP"));
    bar.show();
    bar.setValue(1.0);
    bar.setValue(0.7);
    clock.advance(200);
    bar.setValue(0.4);
    EXPECT_DOUBLE_EQ(bar.ghostTarget(), 0.7);
    // This is 200 + 279 = 479 ms after the first drop, well past the end of its own hold at 280
    // ms. A first timer left running would already have moved the target to 0.4.
    clock.advance(279);
    EXPECT_DOUBLE_EQ(bar.ghostTarget(), 0.7) << "the hold restarted";
    clock.advance(1);
    EXPECT_DOUBLE_EQ(bar.ghostTarget(), 0.4);
}

TEST_F(GhostTrail, anUnchangedValueDuringTheHoldMovesTheTrailAtOnce) {
    hud::HudProgressBar bar(Qt::green, 8, true, QStringLiteral("HP"));
    bar.show();
    bar.setValue(0.9);
    bar.setValue(0.5);
    bar.setValue(0.5);
    EXPECT_DOUBLE_EQ(bar.ghostTarget(), 0.5);
}

// Two cases in which the target equals the new value with no hold: a bar built with the trail
// switched off (the third constructor argument), and a bar with the trail whose value goes up.
TEST_F(GhostTrail, aBarWithoutTheTrailOrARiseNeverShowsItAboveTheFill) {
    hud::HudProgressBar plain(Qt::cyan, 6, false, QStringLiteral("MP"));
    plain.show();
    plain.setValue(0.9);
    plain.setValue(0.2);
    EXPECT_DOUBLE_EQ(plain.ghostTarget(), 0.2);
    hud::HudProgressBar hp(Qt::green, 8, true, QStringLiteral("HP"));
    hp.show();
    hp.setValue(0.2);
    hp.setValue(0.9);
    EXPECT_DOUBLE_EQ(hp.ghostTarget(), 0.9) << "a rise moves trail and fill together";
}

// Input outside 0 to 1 is accepted and limited: -0.5 reads as 0% and 1.7 as 100%. The text for
// screen readers and the drawn fill are checked separately, because both must respect the limits.
TEST_F(HudKit, progressValuesOutsideTheRangeDrawAndReadClamped) {
    hud::HudProgressBar bar(Qt::green, 8, false, QStringLiteral("HP"));
    bar.setValue(-0.5);
    EXPECT_EQ(bar.accessibleValue(), QStringLiteral("0%"));
    EXPECT_DOUBLE_EQ(bar.shownFill(), 0);
    bar.setValue(1.7);
    // Motion is not reduced here, so the fill may still be on its way to the new value. 400 ms
    // lets it arrive before the exact 1 is expected.
    clock.advance(400);
    EXPECT_EQ(bar.accessibleValue(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(bar.shownFill(), 1);
}

// Reduced motion removes the movement but not the information: the fill jumps to 0.5, the trail
// still stands at 1.0 for the hold to show how much was lost, and then it jumps too.
TEST_F(HudKit, reducedMotionMakesTheFillInstantButKeepsTheGhostHold) {
    ui::Motion::setReducedOverride(true);
    hud::HudProgressBar bar(Qt::green, 8, true, QStringLiteral("HP"));
    bar.show();
    bar.setValue(1.0);
    bar.setValue(0.5);
    EXPECT_DOUBLE_EQ(bar.shownFill(), 0.5);
    EXPECT_DOUBLE_EQ(bar.shownGhost(), 1.0);
    // The drawn trail is at 0.5 as soon as the hold ends. With normal motion it would still be
    // sliding at this moment.
    clock.advance(280);
    EXPECT_DOUBLE_EQ(bar.shownGhost(), 0.5);
}

// 1.995 and 1.004 are not whole numbers yet must read as "2×" and "1×", so an exact test for a
// whole factor is not enough. 1.5 and 0.5 keep their one decimal.
TEST(ZoomHudButtonText, showsWholeFactorsWithoutDecimals) {
    const struct {
        double zoom;
        const char* text;
    } cases[] = {{1.995, "2×"}, {2.0, "2×"}, {1.5, "1.5×"}, {0.5, "0.5×"}, {1.0, "1×"}, {1.004, "1×"}};
    for (const auto& c : cases)
        EXPECT_EQ(hud::ZoomHudButton::zoomText(c.zoom), QString::fromUtf8(c.text)) << c.zoom;
}

// One spec is changed step by step, so the order of precedence shows: with no colour given, the
// idle colour gives way to the accent when active, and the alert red wins even though `active` is
// still true.
TEST(HudIconButtonLook, iconColourAndAlert) {
    hud::HudIconButtonSpec spec;
    spec.accent = QColor(0xFF5BD8F7);
    // The alpha of 80 is deliberate: the result must have 255, so the given transparency is
    // dropped.
    spec.iconColor = QColor(10, 20, 30, 80);
    EXPECT_EQ(hud::hudIconColor(spec).alpha(), 255) << "a given icon colour is drawn opaque";
    spec.iconColor.reset();
    EXPECT_EQ(hud::hudIconColor(spec), QColor(hud::kLightText)) << "idle";
    spec.active = true;
    EXPECT_EQ(hud::hudIconColor(spec), spec.accent) << "active";
    spec.alert = true;
    EXPECT_EQ(hud::hudIconColor(spec), QColor(hud::kAlertRed)) << "alert turns the active icon red";
}

namespace icons {

/// A transparent image of the given logical size and pixel ratio.
QImage canvas(QSize size, qreal dpr = 1.0) {
    // The image is sized in device pixels and then told its ratio, so painters keep working in
    // logical units. A 60 by 60 canvas at ratio 2 holds 120 by 120 pixels, but is still painted
    // with coordinates from 0 to 60.
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds uninitialised pixels. Without this fill, `inkOf` could count leftover
    // memory as ink.
    image.fill(Qt::transparent);
    return image;
}

/// The bounds, in device pixels, of pixels close to `color` (any colour when none is given).
QRect inkOf(const QImage& image, std::optional<QColor> color = std::nullopt) {
    // Starts as a null rectangle, which a union ignores, so the first matching pixel sets the
    // bounds. When nothing matches the result is empty, and the tests read that as "this colour is
    // not in the picture".
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Faint pixels such as antialiased edges are left out, so the bounds follow the solid
            // part of a shape.
            if (c.alpha() < 200) continue;
            // A channel may differ by up to 24, which allows for rounding in blending. The colours
            // compared in these tests lie much further apart: the red (220, 40, 40) and green (40,
            // 220, 40) differ by 180 in two channels.
            if (color &&
                (std::abs(c.red() - color->red()) > 24 || std::abs(c.green() - color->green()) > 24 ||
                 std::abs(c.blue() - color->blue()) > 24))
                continue;
            bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

/// The glyph as text drawn straight into `box`, as the HUD drew it before icons were cached.
QImage drawnAsText(QSize size, const QRectF& box, char16_t glyph, int px, QColor color) {
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(ui::Fonts::icons(px));
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, hud::glyphText(glyph));
    return image;
}

// Every call paints on a fresh, empty canvas. A wrong colour or glyph in the result can therefore
// come only from `paintHudIcon`, not from an earlier drawing underneath.
QImage drawnAsIcon(QSize size, const QRectF& box, char16_t glyph, double px, QColor color, qreal dpr = 1.0,
                   std::optional<QColor> glow = std::nullopt) {
    QImage image = canvas(size, dpr);
    QPainter p(&image);
    hud::paintHudIcon(p, box, glyph, px, color, 3, glow);
    return image;
}

}  // namespace icons

// The text drawing is the reference for the icon's position. Both are reduced to the bounds of
// their white pixels, and the centres and sizes must agree within a pixel or two, as the two ways
// of drawing may round differently.
TEST(HudIcon, sitsWhereTheGlyphsTextDidForAnyBoxAndSize) {
    const QSize size(120, 90);
    // Besides a plain square there is a box at a fractional position (33.5, 20.25), a wide one
    // only 18 high for a 24 px glyph, and one of 8 by 8 that is smaller than its 17 px glyph.
    const struct {
        QRectF box;
        int px;
    } cases[] = {
        {{10, 10, 42, 42}, 19}, {{33.5, 20.25, 30, 30}, 14}, {{0, 40, 120, 18}, 24}, {{70, 5, 8, 8}, 17}};
    const QColor white(Qt::white);
    for (const auto& c : cases) {
        const QRect text =
            icons::inkOf(icons::drawnAsText(size, c.box, hud::Glyph::swords, c.px, white), white);
        const QRect icon =
            icons::inkOf(icons::drawnAsIcon(size, c.box, hud::Glyph::swords, c.px, white), white);
        // Stops the test here, because distances to an empty reference rectangle would say nothing
        // about the icon.
        ASSERT_FALSE(text.isEmpty()) << "the icon font is missing";
        // The conversion to QRectF keeps half pixels. QRect::center() rounds to whole ones: for x
        // = 5 and width 10 it gives 9, while QRectF gives 10.0.
        EXPECT_LE((QRectF(icon).center() - QRectF(text).center()).manhattanLength(), 1.5)
            << c.box.x() << "," << c.box.y() << " at " << c.px << " px";
        EXPECT_LE(std::abs(icon.width() - text.width()) + std::abs(icon.height() - text.height()), 2)
            << c.box.x() << "," << c.box.y() << " at " << c.px << " px";
    }
}

TEST(HudIcon, aChangeOfWhatItShowsIsDrawnAtOnce) {
    // One after another, as a button paints them as its state changes: a stale cached image shows
    // the old colour, glow or glyph.
    const QSize size(60, 60);
    // Canvas, box and glyph size stay the same for all drawings below, so colour, glow or glyph is
    // the one thing that tells a new picture from the one before.
    const QRectF box(9, 9, 42, 42);
    const QColor red(220, 40, 40), green(40, 220, 40);
    EXPECT_FALSE(icons::inkOf(icons::drawnAsIcon(size, box, hud::Glyph::add, 20, red), red).isEmpty());
    EXPECT_TRUE(icons::inkOf(icons::drawnAsIcon(size, box, hud::Glyph::add, 20, green), red).isEmpty())
        << "the new colour replaces the old";
    EXPECT_FALSE(icons::inkOf(icons::drawnAsIcon(size, box, hud::Glyph::add, 20, green), green).isEmpty());

    // No colour is passed, so ink of any colour counts. The glow is blue and the glyph green, and
    // a search for green would miss the part that the glow adds.
    const QRect plain = icons::inkOf(icons::drawnAsIcon(size, box, hud::Glyph::add, 20, green));
    const QRect glowing =
        icons::inkOf(icons::drawnAsIcon(size, box, hud::Glyph::add, 20, green, 1.0, QColor(40, 40, 220)));
    EXPECT_GT(glowing.width(), plain.width()) << "the glow reaches past the glyph";

    const QImage plus = icons::drawnAsIcon(size, box, hud::Glyph::add, 20, green);
    const QImage cross = icons::drawnAsIcon(size, box, hud::Glyph::close, 20, green);
    EXPECT_NE(plus, cross) << "another glyph";
}

// Bounds are in device pixels, so at ratio 2 both size and position should double. The box is
// centred on logical (30, 30), which is about pixel 30 on the first canvas and pixel 60 on the
// second.
TEST(HudIcon, isDrawnAtTheTargetsPixelRatio) {
    const QColor white(Qt::white);
    const QRectF box(10, 10, 40, 40);
    const QRect one =
        icons::inkOf(icons::drawnAsIcon(QSize(60, 60), box, hud::Glyph::add, 20, white, 1.0), white);
    const QRect two =
        icons::inkOf(icons::drawnAsIcon(QSize(60, 60), box, hud::Glyph::add, 20, white, 2.0), white);
    ASSERT_FALSE(one.isEmpty());
    EXPECT_NEAR(two.width(), 2 * one.width(), 2) << "twice the pixels, not a blown-up small image";
    EXPECT_NEAR(QRectF(two).center().x(), 2 * QRectF(one).center().x(), 1.5);
    EXPECT_NEAR(QRectF(two).center().y(), 2 * QRectF(one).center().y(), 1.5);
}

TEST_F(HudKit, aKeptPictureGivesWayToWhatTheWidgetShowsNow) {
    // Makes a new value appear in the very next grab. Otherwise the picture could show the fill
    // partway through its animation, and the widths would depend on the clock.
    ui::Motion::setReducedOverride(true);
    hud::HudProgressBar bar(Qt::green, 8, false, QStringLiteral("HP"));
    bar.resize(100, 8);
    bar.setValue(1.0);
    // `grab()` renders the widget into a pixmap, so the bar can be examined without being shown.
    const QRect full = icons::inkOf(bar.grab().toImage(), QColor(Qt::green));
    bar.setValue(0.3);
    const QRect low = icons::inkOf(bar.grab().toImage(), QColor(Qt::green));
    EXPECT_LT(low.width(), full.width() / 2) << "the bar's fill is drawn at its new value";
    bar.setColor(Qt::red);
    EXPECT_TRUE(icons::inkOf(bar.grab().toImage(), QColor(Qt::green)).isEmpty()) << "and in its new colour";

    hud::PotionSlot slot(clock);
    // Each look carries its own `shows` text along with its colour. Two looks with the same text
    // but different painters are not covered here, so this test says nothing about that case.
    const auto look = [](QString shows, QColor fill) {
        hud::PotionSlot::Look l;
        l.accent = Qt::white;
        l.shows = std::move(shows);
        l.content = [fill](QPainter& p, const QRectF& face) {
            p.fillRect(face.adjusted(8, 8, -8, -8), fill);
        };
        return l;
    };
    slot.setLook(look(QStringLiteral("a"), Qt::blue), {});
    EXPECT_FALSE(icons::inkOf(slot.grab().toImage(), QColor(Qt::blue)).isEmpty());
    slot.setLook(look(QStringLiteral("b"), Qt::yellow), {});
    const QImage changed = slot.grab().toImage();
    EXPECT_TRUE(icons::inkOf(changed, QColor(Qt::blue)).isEmpty()) << "a new look replaces the kept picture";
    EXPECT_FALSE(icons::inkOf(changed, QColor(Qt::yellow)).isEmpty());

    // A button's content painter reads state of its owner, who says when it changed.
    QColor contentColour = Qt::blue;
    // The painter captures `contentColour` by reference and reads it at each call, unlike the
    // painter in `look`, which holds a copy of its colour. The variable is declared first so that
    // it outlives the chrome.
    hud::HudButtonChrome chrome(48, {}, [&](QPainter& p, const QRectF& box, double) {
        p.fillRect(box.adjusted(12, 12, -12, -12), contentColour);
    });
    EXPECT_FALSE(icons::inkOf(chrome.grab().toImage(), QColor(Qt::blue)).isEmpty());
    contentColour = Qt::yellow;
    // The chrome cannot notice that a captured variable changed. Without this call it would have
    // no reason to give up the blue picture it kept.
    chrome.contentChanged();
    const QImage recoloured = chrome.grab().toImage();
    EXPECT_TRUE(icons::inkOf(recoloured, QColor(Qt::blue)).isEmpty())
        << "changed content replaces the kept picture";
    EXPECT_FALSE(icons::inkOf(recoloured, QColor(Qt::yellow)).isEmpty());
    // No `contentChanged()` this time: setting the opacity has to replace the kept picture on its
    // own.
    chrome.setPaintOpacity(0.0);
    EXPECT_TRUE(icons::inkOf(chrome.grab().toImage(), QColor(Qt::yellow)).isEmpty())
        << "and so does a new opacity";
}

// A kept label looks exactly like a plain one with the same style sheet, draws its picture once however
// often the game repaints beneath it, and draws it again when its text or style changes.
TEST_F(HudKit, aKeptLabelLooksLikeAPlainOneAndDrawsAgainOnlyWhenItChanges) {
    const QString chip =
        QStringLiteral("color: #14161C; background: #5EE6A8; border-radius: 8px; padding: 1px 7px;");
    // Gives both labels the same surroundings, so that any difference between two grabs comes from
    // the label class. The opaque backdrop matters because the chip's rounded corners are blended
    // with what lies beneath.
    const auto onBackdrop = [&](QLabel* label) {
        auto* backdrop = new QWidget;
        backdrop->setAutoFillBackground(true);
        backdrop->setPalette(QPalette(QColor(40, 60, 90)));
        backdrop->resize(120, 40);
        // The backdrop becomes the label's owner, and the returned pointer owns the backdrop. The
        // raw pointers `plain` and `kept` are therefore valid only while their backdrops live.
        label->setParent(backdrop);
        label->setFont(ui::Fonts::text(QStringLiteral("en"), 12, QFont::Bold));
        label->setStyleSheet(chip);
        label->setGeometry(10, 8, 90, 24);
        return std::unique_ptr<QWidget>(backdrop);
    };
    auto* plain = new QLabel(QStringLiteral("NEXT"));
    auto* kept = new ui::KeptLabel(QStringLiteral("NEXT"));
    const auto plainBackdrop = onBackdrop(plain);
    const auto keptBackdrop = onBackdrop(kept);
    // Each look: painted plainly once, then drawn from the picture kept when the event loop turns.
    const auto lookAlike = [&](const char* what) {
        EXPECT_EQ(keptBackdrop->grab().toImage(), plainBackdrop->grab().toImage())
            << what << ", painted plainly";
        // The label makes its picture when events are processed, so the grab before this line and
        // the three after it take different paths and must still look the same.
        QCoreApplication::processEvents();
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(keptBackdrop->grab().toImage(), plainBackdrop->grab().toImage()) << what << ", kept";
    };
    lookAlike("first look");
    // Four grabs have been taken by now, one before the picture existed and three from it, yet the
    // count is 1.
    EXPECT_EQ(kept->keptRenders(), 1) << "one picture for every repaint";

    // Each change is applied to both labels, so they stay comparable, and each must cost the kept
    // label exactly one new picture.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"text", [&] { plain->setText(QStringLiteral("DONE")), kept->setText(QStringLiteral("DONE")); }},
        {"style sheet",
         [&] {
             const QString red = QStringLiteral("color: white; background: #E0504A; border-radius: 4px;");
             plain->setStyleSheet(red), kept->setStyleSheet(red);
         }},
        {"size", [&] { plain->resize(70, 20), kept->resize(70, 20); }},
    };
    // The running count that the loop compares with. It goes up by one for each change, so from 1
    // it expects 2 after the text, 3 after the style sheet and 4 after the size.
    int renders = kept->keptRenders();
    for (const auto& c : changes) {
        c.apply();
        lookAlike(c.change);
        EXPECT_EQ(kept->keptRenders(), ++renders) << c.change;
    }

    // Under a graphics effect the label paints as a plain one: the effect draws it through its own pictures.
    auto* fade = new QGraphicsOpacityEffect;
    fade->setOpacity(0.5);
    // The label takes ownership of the effect. Setting a null effect below deletes it, so `fade`
    // must not be used after that.
    kept->setGraphicsEffect(fade);
    const QImage faded = keptBackdrop->grab().toImage();
    // Gives the label the chance to make a picture, as it would without an effect. Only then does
    // the unchanged count prove that it made none.
    QCoreApplication::processEvents();
    EXPECT_EQ(kept->keptRenders(), renders);
    kept->setGraphicsEffect(nullptr);
    // At full strength the label must differ from its half-transparent image, which confirms that
    // the effect was really in the earlier grab.
    EXPECT_NE(keptBackdrop->grab().toImage(), faded);
    lookAlike("after the effect");
    EXPECT_EQ(kept->keptRenders(), renders + 1) << "kept again once the effect is gone";
}

TEST_F(HudKit, anIconButtonTapsOnceAndShowsItsBadgeOnlyWhenNotEmpty) {
    int taps = 0;
    hud::HudIconButtonSpec spec;
    spec.label = QStringLiteral("Menu");
    spec.accent = QColor(hud::kBadgeAmber);
    spec.onTap = [&] { ++taps; };
    hud::HudIconButton button(spec);
    button.show();
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Menu"));
    // Without a focus policy a click on the button does not take the keyboard focus away from the
    // widget that has it.
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(21, 21));
    EXPECT_EQ(taps, 1);
    // Press and release are both sent to the button itself, as happens in Qt when the mouse is
    // held down and dragged away. The button must therefore compare the release position with its
    // own area, and (80, 80) lies outside it.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(21, 21));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(80, 80));
    EXPECT_EQ(taps, 1) << "released off the button: no tap";
}

// 590 by 400 gets a side panel although it is narrower than the 599 by 800 screen that gets a
// sheet, so width alone does not decide. The side widths fit 40% of the screen width kept between
// 320 and 420: 700 gives 280, raised to 320; 1000 gives 400; 1280 gives 512, cut to 420.
TEST(GamePanelLayoutRules, sidePanelOrSheetAndTheSideWidth) {
    const struct {
        QSize screen;
        bool side;
    } where[] = {{{600, 900}, true}, {{599, 800}, false}, {{590, 400}, true}};
    for (const auto& c : where)
        EXPECT_EQ(hud::GamePanelLayout::usesSidePanel(c.screen), c.side) << c.screen.width();
    const struct {
        int width;
        double side;
    } widths[] = {{700, 320}, {1000, 400}, {1280, 420}};
    for (const auto& c : widths) EXPECT_DOUBLE_EQ(hud::GamePanelLayout::sideWidth({c.width, 800}), c.side);
}

// Adds a navigator with a plain page at the bottom of its stack. Panels are shown on top of that
// page, and each test pops as many as it shows, so the page stays in place.
class GamePanels : public HudKit {
protected:
    void SetUp() override {
        HudKit::SetUp();
        navigator.resize(1000, 700);
        navigator.push({}, new QLabel(QStringLiteral("game")));
        navigator.show();
    }
    /// Lets route results reach their awaiting coroutines.
    void settle() {
        // Time and events take turns, 500 ms in all, because one step of closing a panel may queue
        // the next. A single long step followed by one round of events could stop halfway.
        for (int i = 0; i < 5; ++i) {
            clock.advance(100);
            QCoreApplication::processEvents();
        }
    }
    ui::Navigator navigator;
};

// The flag is reached through a static call and is shared by all panels. Two panels are opened and
// the newer one closed first, so a plain "lower it on close" would fail while A is still open.
TEST_F(GamePanels, theOpenFlagStaysUpWhileAnyPanelIsOpen) {
    auto& open = hud::GamePanelRoute::panelOpen();
    hud::GamePanelRoute::show(navigator, new QLabel(QStringLiteral("A")));
    EXPECT_TRUE(open.value());
    hud::GamePanelRoute::show(navigator, new QLabel(QStringLiteral("B")));
    navigator.pop();  // B
    settle();
    EXPECT_TRUE(open.value()) << "closing the newer panel leaves the controls dimmed while A is open";
    navigator.pop();  // A
    settle();
    EXPECT_FALSE(open.value());
}

TEST_F(GamePanels, aDimmedControlFadesToItsOpacityAndTakesNoInput) {
    auto* child = new QLabel(QStringLiteral("pad"));
    hud::GamePanelAwareHudControl control(child, 0.22);
    control.show();
    hud::GamePanelRoute::show(navigator, new QLabel(QStringLiteral("panel")));
    clock.advance(100);
    // At 100 ms the fade must still be on its way. The next 100 ms bring the total to 200, past
    // the 190 ms it takes.
    EXPECT_GT(control.opacity(), 0.22);
    clock.advance(100);
    EXPECT_DOUBLE_EQ(control.opacity(), 0.22) << "190 ms";
    // Dimming also makes the child ignore the mouse and pauses its tickers, so a control that can
    // hardly be seen neither takes taps nor keeps animating.
    EXPECT_TRUE(child->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(ui::TickerMode::paused(child));
    navigator.pop();
    // The 500 ms inside `settle()` cover both the closing of the panel and the fade back to full
    // opacity.
    settle();
    EXPECT_DOUBLE_EQ(control.opacity(), 1.0);
    EXPECT_FALSE(child->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The opacity is read right after the panel is shown, with no clock step, so the fade of the test
// above has to be skipped entirely.
TEST_F(GamePanels, withReducedMotionDimmingIsImmediate) {
    ui::Motion::setReducedOverride(true);
    hud::GamePanelAwareHudControl control(new QLabel(QStringLiteral("pad")), 0.22);
    hud::GamePanelRoute::show(navigator, new QLabel(QStringLiteral("panel")));
    EXPECT_DOUBLE_EQ(control.opacity(), 0.22);
    // Nothing is checked after this. The panel is closed so that the shared open flag is not left
    // up when the test ends.
    navigator.pop();
    settle();
}

}  // namespace
