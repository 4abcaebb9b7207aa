/*
 * Drives real widgets with synthetic events to check routes, overlays, snack bars, tooltips, text
 * fields, buttons, the seeded colour theme and the installed fonts. The navigator tests share a
 * fixture that puts motion on a manual clock, so a test decides how far an animation has run, and
 * that turns reduced motion on, so routes are in place as soon as they are pushed. Tests of an
 * animation turn reduced motion off first. The field and button tests compare rendered images of a
 * widget that keeps its picture with one painted without an older picture to fall back on.
 */
#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPalette>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "base/manual_clock.h"
#include "shell_fixture.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "ui/text_field.h"
#include "ui/theme.h"
#include "ui/tooltip.h"

namespace {

using shell_test::pump;

/// A widget that asks for a fixed size.
class Sized : public QWidget {
public:
    explicit Sized(QSize size) : size_(size) {}
    // The hint is only a request. The tests below rely on routes being free to overrule it: a
    // sheet cuts 2000 down to its limit, and the side panel turns 200 x 100 into 360 x 600.
    QSize sizeHint() const override { return size_; }

private:
    QSize size_;
};

/// A navigator of 800 x 600 with one page, on a manual clock.
class NavigatorTest : public ::testing::Test {
protected:
    // The clock and the motion setting come first, so the page pushed at the end already runs
    // under them. That page is the bottom of the stack: depth() is 1 when a test body starts, and
    // a test's first dialog or sheet makes it 2.
    void SetUp() override {
        ui::Motion::setTimeSource(clock, clock);
        ui::Motion::setReducedOverride(true);
        navigator.resize(800, 600);
        navigator.show();
        navigator.push({.kind = ui::RouteKind::page, .name = QStringLiteral("home")}, new QWidget);
    }
    void TearDown() override {
        // Both settings are static in Motion and would carry over into the next test. They are put
        // back here because TearDown runs before the fixture's members, the clock among them, are
        // destroyed.
        ui::Motion::setReducedOverride(std::nullopt);
        ui::Motion::resetTimeSource();
    }

    QWidget* host(const char* name) const {
        // The result is null when no such route widget exists, which one test uses to show that a
        // replaced page is gone.
        return navigator.findChild<QWidget*>(QStringLiteral("route:") + QString::fromLatin1(name));
    }

    base::ManualClock clock;
    // Declared before the navigator and so destroyed after it: the navigator is given the key's
    // address and clears the key when it goes away.
    ui::NavigatorKey key;
    ui::Navigator navigator{&key};
};

TEST_F(NavigatorTest, theKeyFindsItsNavigatorWhileItLives) {
    EXPECT_EQ(key.currentState(), &navigator);
    ui::NavigatorKey other;
    {
        ui::Navigator temporary(&other);
        EXPECT_EQ(other.currentState(), &temporary);
    }
    EXPECT_EQ(other.currentState(), nullptr);
}

TEST_F(NavigatorTest, theFirstPageStaysAndAPoppedDialogCompletesItsResult) {
    // The only page cannot be popped, so the call reports false and the stack keeps its page.
    EXPECT_FALSE(navigator.pop());
    ui::RouteResult result = navigator.showDialog(new QWidget, QStringLiteral("ask"));
    EXPECT_FALSE(result.done());
    EXPECT_TRUE(navigator.pop(QStringLiteral("yes")));
    EXPECT_TRUE(result.done());
    // Calling await_resume() directly reads the value without a coroutine. The done() check above
    // comes first because the value is there only once the route has been popped.
    EXPECT_EQ(result.await_resume().toString(), "yes");
}

TEST_F(NavigatorTest, aBarrierTapDismissesOnlyWhenAllowed) {
    navigator.showDialog(new Sized({200, 100}), QStringLiteral("fixed"), false);
    // A 200 x 100 dialog in the middle of 800 x 600 covers x from 300 to 500 and y from 250 to
    // 350, so (5, 5) lies on the barrier. The click goes to the route's own widget, which has to
    // tell barrier from dialog by position.
    QTest::mouseClick(host("fixed"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(navigator.depth(), 2);
    navigator.showDialog(new Sized({200, 100}), QStringLiteral("loose"), true);
    QTest::mouseClick(host("loose"), Qt::LeftButton, {}, QPoint(400, 300));  // on the dialog itself
    EXPECT_EQ(navigator.depth(), 3);
    QTest::mouseClick(host("loose"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(navigator.depth(), 2);
}

TEST_F(NavigatorTest, aBottomSheetTakesAtMostItsHeightFactor) {
    auto* tall = new Sized({300, 2000});
    navigator.showModalBottomSheet(tall, QStringLiteral("tall"), 0.5);
    // A factor of 0.5 allows 600 * 0.5 = 300. The content may end up lower than that, since a
    // default sheet also keeps a strip for its handle.
    EXPECT_LE(tall->height(), 300);
    EXPECT_EQ(tall->mapTo(&navigator, QPoint(0, tall->height())).y(), 600);
    // A sheet under its limit keeps the height it asked for and is not stretched to 300.
    auto* small = new Sized({300, 100});
    navigator.showModalBottomSheet(small, QStringLiteral("small"), 0.5);
    EXPECT_EQ(small->height(), 100);
}

TEST_F(NavigatorTest, draggingASheetDownPastAThirdClosesItAndLessSpringsBack) {
    // The handle strip takes 24, so the sheet is 300 high and its top is at y = 300. A third of it
    // is 100: the first drag, from 320 to 380, moves 60 and springs back, while the second, from
    // 320 to 450, moves 130 and closes the sheet.
    auto* content = new Sized({300, 276});  // 300 high with its handle
    // Mouse input over the content falls through to the route's widget, which follows the drag.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    navigator.showModalBottomSheet(content, QStringLiteral("sheet"), 0.9);
    QWidget* sheet = host("sheet");
    QTest::mousePress(sheet, Qt::LeftButton, {}, QPoint(400, 320));
    QTest::mouseMove(sheet, QPoint(400, 380));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, QPoint(400, 380));
    EXPECT_EQ(navigator.depth(), 2);
    // Back at 600 - 276 = 324, with no clock step needed because reduced motion is on.
    EXPECT_EQ(content->mapTo(&navigator, QPoint(0, 0)).y(), 324);

    QTest::mousePress(sheet, Qt::LeftButton, {}, QPoint(400, 320));
    QTest::mouseMove(sheet, QPoint(400, 450));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, QPoint(400, 450));
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(NavigatorTest, aSheetThatDrawsItsOwnHandleGetsNoSecondOneAndStillDrags) {
    auto* content = new Sized({300, 300});
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    navigator.push({.kind = ui::RouteKind::bottomSheet, .name = QStringLiteral("own"), .maxHeightFactor = 0.9,
                    .dragHandle = false},
                   content);
    // The content starts at the sheet's very top, 600 - 300, where a sheet with a handle would put
    // it 24 lower.
    EXPECT_EQ(content->mapTo(&navigator, QPoint(0, 0)).y(), 300) << "no strip is kept above the content";
    EXPECT_EQ(content->height(), 300);
    const QImage shot = navigator.grab().toImage();
    // Both pixels lie in one row, 12 below the sheet's top. A handle bar in the middle would
    // colour the one at x = 400 and leave the one at x = 300 alone.
    EXPECT_EQ(shot.pixel(400, 312), shot.pixel(300, 312)) << "the route paints no handle bar";

    QWidget* sheet = host("own");
    QTest::mousePress(sheet, Qt::LeftButton, {}, QPoint(400, 320));
    QTest::mouseMove(sheet, QPoint(400, 450));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, QPoint(400, 450));
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(NavigatorTest, aSidePanelStandsAlongTheRightEdge) {
    auto* panel = new Sized({200, 100});
    navigator.showSidePanel(panel, QStringLiteral("panel"));
    const QRect placed(panel->mapTo(&navigator, QPoint(0, 0)), panel->size());
    // QRect::right() is left + width - 1, so 799 means that the panel touches the edge of the 800
    // wide navigator. With a width of 360 it starts at x = 440.
    EXPECT_EQ(placed.right(), 799);
    EXPECT_EQ(placed.height(), 600);
    EXPECT_EQ(placed.width(), 360);
}

TEST_F(NavigatorTest, anEntryFadeTakes180MillisecondsInAnd150Out) {
    // The fixture turned reduced motion on, under which the fade would be over at once.
    ui::Motion::setReducedOverride(false);
    navigator.push({.kind = ui::RouteKind::page, .name = QStringLiteral("fade"),
                    .transition = ui::PageTransition::entryFade()},
                   new QWidget);
    auto opacity = [&] {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(host("fade")->graphicsEffect());
        // A route without an opacity effect counts as fully opaque, so the check after the fade
        // holds whether the effect is kept at 1.0 or taken off.
        return effect ? effect->opacity() : 1.0;
    };
    // 96 of 180 ms is about half way, so the opacity must lie strictly between its ends. The
    // second step brings the total to 192 and ends the fade.
    clock.advance(96);
    EXPECT_GT(opacity(), 0.3);
    EXPECT_LT(opacity(), 1.0);
    EXPECT_TRUE(navigator.animating());
    clock.advance(96);
    EXPECT_FALSE(navigator.animating());
    EXPECT_EQ(opacity(), 1.0);

    navigator.pop();
    // On the way out 144 ms is still short of 150, and 16 more make 160, which is past it.
    clock.advance(144);
    EXPECT_TRUE(navigator.animating());
    clock.advance(16);
    EXPECT_FALSE(navigator.animating());
}

// Going to a location replaces every page: the replaced ones stay on screen, as they were, under the
// new page while it fades in, instead of the bare background flashing through it.
TEST_F(NavigatorTest, replacedPagesStayUnderTheNewPageUntilItHasComeIn) {
    ui::Motion::setReducedOverride(false);
    // Both pages are equally dark, so a picture taken at any point of the change should stay dark
    // too.
    auto darkPage = [] {
        auto* page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, QColor(0x10, 0x12, 0x16));
        page->setPalette(palette);
        return page;
    };
    navigator.replaceAll({.kind = ui::RouteKind::page, .name = QStringLiteral("list")}, darkPage());
    // Lets the change from the first page finish, so that what is held later can only come from
    // the second replacement.
    clock.advance(400);
    ASSERT_FALSE(navigator.animating());

    navigator.replaceAll({.kind = ui::RouteKind::page, .name = QStringLiteral("zone")}, darkPage());
    EXPECT_EQ(host("list"), nullptr) << "the replaced page itself is gone";
    for (int ms = 16; ms < 300; ms += 48) {
        clock.advance(48);
        if (!navigator.animating()) break;
        // The page was destroyed by replaceAll, so what stays on screen is a separate widget,
        // found by its own name.
        auto* held = navigator.findChild<QWidget*>(QStringLiteral("replacedPages"));
        ASSERT_NE(held, nullptr) << "at " << ms << " ms";
        EXPECT_TRUE(held->isVisible());
        // Qt paints sibling widgets in the order of the children list, so a lower index means
        // underneath.
        EXPECT_LT(navigator.children().indexOf(held), navigator.children().indexOf(host("zone"))) << "under the new page";
        const QImage picture = held->grab().toImage();
        // The page colour (16, 18, 22) has a qGray of 17. The limit of 60 leaves room for rounding
        // but not for a light background showing through.
        EXPECT_LT(qGray(picture.pixel(picture.width() / 2, picture.height() / 2)), 60) << "the replaced page as it was";
    }
    clock.advance(100);
    EXPECT_FALSE(navigator.animating());
    EXPECT_EQ(navigator.findChild<QWidget*>(QStringLiteral("replacedPages")), nullptr) << "let go once in place";
}

TEST_F(NavigatorTest, aPageThatIsNotOpaqueLeavesThePagesUnderItShowing) {
    navigator.push({.kind = ui::RouteKind::page, .name = QStringLiteral("over"), .opaque = false}, new QWidget);
    EXPECT_TRUE(host("home")->isVisible());
    EXPECT_FALSE(host("over")->autoFillBackground());
    // An opaque page on top hides both; popping it shows them again.
    navigator.push({.kind = ui::RouteKind::page, .name = QStringLiteral("cover")}, new QWidget);
    // This route leaves the opaque option at its default, which hides every page below it, the one
    // that is not opaque included.
    EXPECT_FALSE(host("home")->isVisible());
    EXPECT_FALSE(host("over")->isVisible());
    navigator.pop();
    EXPECT_TRUE(host("home")->isVisible());
    EXPECT_TRUE(host("over")->isVisible());
}

TEST_F(NavigatorTest, underReducedMotionRoutesArriveAtOnce) {
    navigator.push({.kind = ui::RouteKind::page, .name = QStringLiteral("now")}, new QWidget);
    EXPECT_FALSE(navigator.animating());
    // No opacity effect may stay behind on a route that arrived without a fade.
    EXPECT_EQ(host("now")->graphicsEffect(), nullptr);
}

TEST_F(NavigatorTest, overlayEntriesStayAboveNewRoutesUntilRemoved) {
    auto* badge = new QLabel(QStringLiteral("badge"));
    ui::OverlayEntry entry = navigator.insertOverlay(badge);
    navigator.showDialog(new QWidget, QStringLiteral("later"));
    const auto children = navigator.children();
    // A later index is painted on top. The check also shows that the badge is a direct child of
    // the navigator, since indexOf would otherwise give -1.
    EXPECT_GT(children.indexOf(badge), children.indexOf(host("later")));
    QPointer<QLabel> watch(badge);
    entry.remove();
    // No events are run in between, so remove() has to delete the widget itself before it returns.
    EXPECT_TRUE(watch.isNull());
}

TEST_F(NavigatorTest, snackBarsShowOneAfterAnother) {
    ui::SnackBar first;
    first.text = QStringLiteral("first");
    first.durationMs = 1000;
    // Copies the duration as well, so both bars last 1000 ms.
    ui::SnackBar second = first;
    second.text = QStringLiteral("second");
    navigator.showSnackBar(first);
    navigator.showSnackBar(second);
    EXPECT_EQ(navigator.currentSnackBar()->accessibleName(), "first");
    // Exactly the first bar's duration: reaching it is enough to bring up the next bar in the
    // queue.
    clock.advance(1000);
    EXPECT_EQ(navigator.currentSnackBar()->accessibleName(), "second");
    navigator.clearSnackBars();
    EXPECT_EQ(navigator.currentSnackBar(), nullptr);
}

TEST_F(NavigatorTest, aTooltipShowsInsideTheNavigatorAsPlainText) {
    auto* page = new QWidget;
    auto* target = new QWidget(page);
    target->setGeometry(10, 10, 40, 40);
    navigator.push({.kind = ui::RouteKind::page, .name = QStringLiteral("tips")}, page);
    ui::setTooltip(target, QStringLiteral("<i>Copy</i>"));
    // Sent by hand, so the test waits for no hover delay and needs no real cursor.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(target, &help);
    auto* tip = navigator.findChild<QLabel*>(QStringLiteral("tooltip"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), "<i>Copy</i>");
    // Plain text keeps the tags visible as typed. Automatic detection would take this string for
    // rich text and show an italic word.
    EXPECT_EQ(tip->textFormat(), Qt::PlainText);
    EXPECT_EQ(tip->parentWidget(), &navigator);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(target, &leave);
    // The tooltip is looked for again only after pending events have run, so its removal may be
    // deferred.
    pump();
    EXPECT_EQ(navigator.findChild<QLabel*>(QStringLiteral("tooltip")), nullptr);
}

TEST(TextField, composingTextIsNotSubmittedAndCommitsWhole) {
    ui::TextField field;
    field.show();
    field.setFocus();
    QStringList submitted;
    QObject::connect(&field, &ui::TextField::submitted, [&](const QString& t) { submitted << t; });

    // Preedit text only: it is shown in the field but is not part of text() yet, so Return must
    // not submit it.
    QInputMethodEvent composing(QString::fromUtf8("한"), {});
    QCoreApplication::sendEvent(&field, &composing);
    EXPECT_TRUE(field.composing());
    EXPECT_EQ(field.text(), "");
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_TRUE(submitted.isEmpty());

    QInputMethodEvent commit;
    // The commit string takes the place of the preedit syllable. If that were kept as well, the
    // text would begin with the same syllable twice.
    commit.setCommitString(QString::fromUtf8("한글"));
    QCoreApplication::sendEvent(&field, &commit);
    EXPECT_FALSE(field.composing());
    EXPECT_EQ(field.text(), QString::fromUtf8("한글"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QString::fromUtf8("한글")});
}

/// The largest difference of one colour channel between two images of one size.
int largestChannelDifference(const QImage& a, const QImage& b) {
    // One common format makes the pixels comparable and leaves alpha out of the comparison.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    // Channels differ by 255 at most, so 256 fails whatever limit the caller sets.
    if (x.size() != y.size()) return 256;
    int largest = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// A kept text field over a backdrop looks like a plain one (its translucent frame blended once more
// may round a channel by one), draws its picture once however often the backdrop repaints beneath it,
// and draws it afresh after each change of what it shows; focused, it paints as a plain field.
TEST(KeptTextField, looksLikeAPlainOneAndDrawsAgainOnlyWhenItChanges) {
    const QString style = QStringLiteral(
        "QLineEdit { background: rgba(16,24,34,0.18); color: #F4F8FB; border: 1px solid rgba(88,217,246,0.4);"
        " border-radius: 13px; padding: 0 14px; font-size: 15px; }"
        "QLineEdit:disabled { color: #7D8B96; }");
    const auto onBackdrop = [&](ui::TextField* field) {
        auto backdrop = std::make_unique<QWidget>();
        backdrop->setAutoFillBackground(true);
        backdrop->setPalette(QPalette(QColor(70, 40, 90)));
        backdrop->resize(240, 64);
        // The backdrop now owns the field, so the raw field pointers stay valid only as long as
        // the returned backdrops do.
        field->setParent(backdrop.get());
        field->setStyleSheet(style);
        field->setPlaceholderText(QStringLiteral("Email"));
        field->setGeometry(10, 10, 200, 44);
        return backdrop;
    };
    auto* plain = new ui::TextField;
    auto* kept = new ui::KeptTextField;
    const auto plainBackdrop = onBackdrop(plain);
    const auto keptBackdrop = onBackdrop(kept);
    const auto lookAlike = [&](const char* what) {
        // This grab comes before any events are run, so it catches a field that still shows its
        // old picture right after a change. The three grabs after processEvents() then look at the
        // kept picture.
        EXPECT_LE(largestChannelDifference(keptBackdrop->grab().toImage(), plainBackdrop->grab().toImage()),
                  1)
            << what << ", painted plainly";
        QCoreApplication::processEvents();
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_LE(
                largestChannelDifference(keptBackdrop->grab().toImage(), plainBackdrop->grab().toImage()), 1)
                << what << ", kept";
    };
    lookAlike("placeholder");
    // Four grabs have been made by now, and they may have cost only a single rendering.
    EXPECT_EQ(kept->keptRenders(), 1) << "one picture for every repaint";

    const QString longText = QStringLiteral("a.rather.long.address.for.one.field@example.test");
    // The changes pile up on the same two fields, so their order matters: the scrolling step has
    // to leave password mode again, and the style sheet step has to enable the field that the step
    // before it disabled.
    const struct {
        const char* change;
        std::function<void(ui::TextField&)> apply;
    } changes[] = {
        {"placeholder", [](ui::TextField& f) { f.setPlaceholderText(QStringLiteral("Password")); }},
        {"text", [](ui::TextField& f) { f.setText(QStringLiteral("player@virnak.test")); }},
        {"echo mode",
         [](ui::TextField& f) { f.setText(QStringLiteral("secret")), f.setEchoMode(QLineEdit::Password); }},
        {"scrolled by its cursor",
         [&](ui::TextField& f) {
             // setText leaves the cursor at the end, with a long text scrolled to show its tail.
             // Moving the cursor to 0 scrolls it back, which changes the look but not the text.
             f.setEchoMode(QLineEdit::Normal), f.setText(longText), f.setCursorPosition(0);
         }},
        {"alignment",
         [](ui::TextField& f) { f.setText(QStringLiteral("x")), f.setAlignment(Qt::AlignRight); }},
        {"disabled", [](ui::TextField& f) { f.setEnabled(false); }},
        {"style sheet",
         [&](ui::TextField& f) {
             f.setEnabled(true),
                 f.setStyleSheet(QString(style).replace(QStringLiteral("rgba(88,217,246,0.4)"),
                                                        QStringLiteral("rgba(255,107,98,1)")));
         }},
        {"size", [](ui::TextField& f) { f.resize(160, 40); }},
    };
    for (const auto& c : changes) {
        const int renders = kept->keptRenders();
        c.apply(*plain);
        c.apply(*kept);
        lookAlike(c.change);
        EXPECT_GT(kept->keptRenders(), renders) << c.change;
        // The new picture has been made by now, so from here on the count must stand still.
        const int settled = kept->keptRenders();
        for (int frame = 0; frame < 3; ++frame) keptBackdrop->repaint();
        QCoreApplication::processEvents();
        EXPECT_EQ(kept->keptRenders(), settled)
            << c.change << ": the backdrop's repaints draw the kept picture";
    }

    // Focused, its cursor blinks: it paints itself each time and keeps nothing until the focus leaves.
    keptBackdrop->show();
    // A widget has the focus only while its window is the active one, so without this the
    // assertion on hasFocus() could not hold.
    QApplication::setActiveWindow(keptBackdrop.get());
    kept->setFocus();
    ASSERT_TRUE(kept->hasFocus());
    const int beforeFocus = kept->keptRenders();
    for (int frame = 0; frame < 3; ++frame) {
        keptBackdrop->grab();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(kept->keptRenders(), beforeFocus);
    kept->clearFocus();
    // Runs events as well, which gives the field the chance to make a new picture before the count
    // is read.
    lookAlike("focus left");
    EXPECT_GT(kept->keptRenders(), beforeFocus);
}

// A button draws its kept picture until its look changes: after each change it looks exactly like a
// button made in that state.
TEST(Button, showsEachChangeOfItsLookAsAButtonMadeThatWay) {
    using Change = std::function<void(ui::Button&)>;
    // Applied one after another to the same button, so each state includes the changes before it:
    // the last entry, for example, still has the new text, glyph and colours.
    const struct {
        const char* change;
        Change apply;
    } changes[] = {
        {"text", [](ui::Button& b) { b.setText(QStringLiteral("Retry now")); }},
        {"glyph", [](ui::Button& b) { b.setGlyph(u'\ue5d5'); }},
        {"colours", [](ui::Button& b) { b.setColors(QColor(179, 38, 30), Qt::white); }},
        {"pressed", [](ui::Button& b) { b.setDown(true); }},
        {"released", [](ui::Button& b) { b.setDown(false); }},
        {"disabled", [](ui::Button& b) { b.setEnabled(false); }},
        {"enabled and larger", [](ui::Button& b) { b.setEnabled(true), b.resize(180, 44); }},
    };
    const auto made = [](ui::Button& b) {
        b.resize(140, 40);
        b.setFont(ui::Fonts::text(QStringLiteral("en"), 14, QFont::Bold));
    };
    ui::Button kept(QStringLiteral("Retry"), ui::Button::Style::outlined);
    made(kept);
    // Makes the button paint once before the first change, so that there is an old picture which
    // could wrongly be shown again.
    kept.grab();
    std::vector<const Change*> applied;
    for (const auto& c : changes) {
        c.apply(kept);
        // Points into the changes array, which outlives the vector.
        applied.push_back(&c.apply);
        ui::Button fresh(QStringLiteral("Retry"), ui::Button::Style::outlined);
        made(fresh);
        // Replays the changes so far before the button's first grab, so it has no older picture.
        // The images must then match exactly, with no tolerance.
        for (const Change* a : applied) (*a)(fresh);
        EXPECT_EQ(kept.grab().toImage(), fresh.grab().toImage()) << c.change;
    }
}

TEST(Theme, rolesAreTonesOfTheSeedsHue) {
    const QColor seed = QColor::fromRgba(0xFF3F51B5);
    const ui::ColorScheme c = ui::ColorScheme::fromSeed(seed);
    EXPECT_NEAR(c.primary.hslHueF(), seed.hslHueF(), 0.01);
    // The seed's own lightness is (181 + 63) / 2 / 255, about 0.48. The primary role therefore
    // keeps the seed's hue but takes a fixed tone instead of the seed colour itself.
    EXPECT_NEAR(c.primary.lightnessF(), 0.40, 0.01);
    EXPECT_NEAR(c.onPrimary.lightnessF(), 1.0, 0.01);
    EXPECT_LT(c.secondary.hslSaturationF(), c.primary.hslSaturationF());
    EXPECT_GT(c.surface.lightnessF(), c.onSurface.lightnessF());
    EXPECT_EQ(ui::Theme::fromSeed(seed).palette().color(QPalette::Highlight), c.primary);
}

TEST(Fonts, theCjkEmojiAndIconFamiliesAreInstalled) {
    // Looks at the fonts the running system offers, so the test fails on a machine that lacks one
    // of these families.
    for (const char* family : {"Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Color Emoji",
                               "Material Icons"})
        EXPECT_TRUE(ui::Fonts::available(QString::fromLatin1(family))) << family;
    EXPECT_EQ(ui::Fonts::textFamilies(QStringLiteral("ko")).first(), "Noto Sans CJK KR");
    // A language without a CJK preference of its own still gets a CJK family, here the Japanese
    // one.
    EXPECT_EQ(ui::Fonts::textFamilies(QStringLiteral("de")).first(), "Noto Sans CJK JP");
}

}  // namespace
