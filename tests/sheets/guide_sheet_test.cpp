// The guide and rules sheets on real widgets: the handle's snap heights, list and detail, and the
// way between the guide and the rules.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "features/game/sheets/guide_sheet.h"
#include "sheet_navigator.h"
#include "ui/navigator.h"

namespace {

using sheets::GuideListDetailSheet;

// Distance decides between the heights 0.3, 0.6 and 0.9. So 0.76 goes up to 0.9, being 0.14 away
// from it and 0.16 from 0.6. The exact midpoints 0.45 and 0.75 go down, to 0.3 and 0.6.
TEST(GuideExtent, ReleasedHandleSnapsToTheNearestHeightTiesToTheSmaller) {
    const std::pair<double, double> cases[] = {
        {0.74, 0.6}, {0.76, 0.9}, {0.45, 0.3}, {0.75, 0.6}, {0.3, 0.3}, {0.9, 0.9}, {0.46, 0.6}, {0.61, 0.6},
    };
    for (const auto& [extent, snapped] : cases) {
        SCOPED_TRACE(extent);
        EXPECT_DOUBLE_EQ(sheets::snapGuideExtent(extent), snapped);
    }
}

// The expected height is the extent minus dy divided by the screen height, held within 0.3 and
// 0.9. Moving up 72 of 720 pixels is a dy of -72, which adds 0.1 to 0.6. A zero screen height
// can't be divided by, so the extent must come back as it was.
TEST(GuideExtent, DraggingFollowsThePointerWithinTheOuterHeights) {
    struct Case {
        double extent, dy, screen, expected;
    };
    const Case cases[] = {
        {0.6, -72, 720, 0.7},    // up enlarges
        {0.6, 72, 720, 0.5},     // down shrinks
        {0.85, -720, 720, 0.9},  // beyond the top
        {0.35, 720, 720, 0.3},   // beyond the bottom
        {0.6, 50, 0, 0.6},       // no screen height: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        // The division leaves rounding error, hence a tolerance instead of an exact comparison.
        EXPECT_NEAR(sheets::dragGuideExtent(c.extent, c.dy, c.screen), c.expected, 1e-9);
    }
}

class GuideSheetTest : public ::testing::Test, protected sheets_test::SheetNavigator {
protected:
    void SetUp() override { openNavigator(); }
    void TearDown() override { closeNavigator(); }

    // Looks up the top route anew on each call, because moving between guide and rules replaces
    // the sheet and a kept pointer would go stale. Null means that no route is on top or that its
    // content is another kind of widget.
    GuideListDetailSheet* sheet() const {
        const ui::Route* route = navigator->top();
        return route ? dynamic_cast<GuideListDetailSheet*>(route->content()) : nullptr;
    }
    // Dereferences the sheet and its label unchecked, so a test must know that a sheet is open
    // before asking for the title.
    QString title() const { return sheet()->findChild<QLabel*>(QStringLiteral("guide-title"))->text(); }
    // Returns the first visible widget of that name and passes over hidden ones, so a null result
    // means absent or not shown. The sheet itself must be open.
    QWidget* find(const QString& name) const {
        for (QWidget* w : sheet()->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    void click(const QString& name) {
        QWidget* widget = find(name);
        // A failed assertion here leaves only this helper; the calling test carries on with its
        // next line.
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        pump();
    }

    // Renders the whole navigator to a PNG named after the view and the language code. Only the
    // writing is checked, as no reference image is compared. The folder is made first because
    // saving an image doesn't create it.
    void save(const QString& name, l10n::Lang lang) const {
        const QDir dir(QStringLiteral(VIRNAK_SHEETS_SCREENSHOT_DIR));
        QDir().mkpath(dir.path());
        EXPECT_TRUE(navigator->grab().toImage().save(dir.filePath(name + "_" + l10n::langCode(lang) + ".png")));
    }

};

TEST_F(GuideSheetTest, TheGuideListsItsTopicsThenTheRulesCardAndOpensATopicFromItsTop) {
    sheets::showHuntingGuideSheet(*navigator, l10n::Lang::En);
    pump();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(title(), QStringLiteral("Virnak Guide"));
    EXPECT_NE(find(QStringLiteral("guide-header-icon")), nullptr);
    EXPECT_EQ(find(QStringLiteral("guide-list-back")), nullptr);
    // Topics are numbered from 0, so 0 to 10 must show and 11 must not.
    for (int i = 0; i < 11; ++i) EXPECT_NE(find(QStringLiteral("guide-topic-%1").arg(i)), nullptr) << i;
    EXPECT_EQ(find(QStringLiteral("guide-topic-11")), nullptr);
    EXPECT_NE(find(QStringLiteral("game-rules-entry")), nullptr);

    // Scrolled down the list, a topic still opens at its top, and so does the list again.
    QScrollBar* bar = sheet()->body()->verticalScrollBar();
    // Moving to the end first gives the later check for 0 its meaning. The same bar is read in
    // list and detail, so the scroll area has to outlive the switch between them.
    bar->setValue(bar->maximum());
    click(QStringLiteral("guide-topic-9"));
    EXPECT_EQ(sheet()->selected(), 9);
    EXPECT_EQ(title(), QStringLiteral("Party Skills"));
    EXPECT_EQ(bar->value(), 0);
    // Paragraphs count from 0 too: finding 3 but not 4 fixes this topic's length at four.
    EXPECT_NE(find(QStringLiteral("guide-paragraph-3")), nullptr);
    EXPECT_EQ(find(QStringLiteral("guide-paragraph-4")), nullptr);
    bar->setValue(bar->maximum());
    click(QStringLiteral("guide-back"));
    EXPECT_EQ(sheet()->selected(), std::nullopt);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(GuideSheetTest, TheHandleResizesAndSnapsWhileATapAboveThePanelCloses) {
    sheets::showHuntingGuideSheet(*navigator, l10n::Lang::En);
    pump();
    GuideListDetailSheet* guide = sheet();
    EXPECT_DOUBLE_EQ(guide->extent(), 0.6);
    EXPECT_EQ(guide->panel()->height(), 432);  // 0.6 of 720

    QWidget* handle = guide->handle();
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // The move is built by hand so that it reports the left button as held, with local and global
    // positions that agree. Going up 108 of 720 pixels adds 0.15 to the starting 0.6, giving 0.75,
    // which stays unsnapped until the release.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip.x(), grip.y() - 108), handle->mapToGlobal(QPointF(grip.x(), grip.y() - 108)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    EXPECT_TRUE(guide->dragging());
    EXPECT_NEAR(guide->extent(), 0.75, 1e-9);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(grip.x(), grip.y() - 108));
    pump();
    EXPECT_FALSE(guide->dragging());
    EXPECT_DOUBLE_EQ(guide->extent(), 0.6);  // 0.75 is as near 0.6 as 0.9: the smaller wins

    // With the panel back at 432 of 720 pixels, y = 20 lies above it. The tap closes the sheet, so
    // the guide pointer must not be used after this.
    QTest::mouseClick(guide, Qt::LeftButton, {}, QPoint(500, 20));
    pump();
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(GuideSheetTest, AnInitialTopicOutsideTheListOpensTheList) {
    // With topics 0 to 10, index 11 is just past the end and -1 just before the start; both must
    // give no selection.
    for (const auto& [initial, expected] : {std::pair{std::optional(3), std::optional(3)},
                                            std::pair{std::optional(11), std::optional<int>()},
                                            std::pair{std::optional(-1), std::optional<int>()}}) {
        sheets::showHuntingGuideSheet(*navigator, l10n::Lang::En, initial);
        pump();
        EXPECT_EQ(sheet()->selected(), expected);
        // Closing the sheet lets the next case open from the same starting state.
        navigator->pop();
        pump();
    }
}

TEST_F(GuideSheetTest, FromTheGuideToTheRulesAndBackTwiceEndsOnTheGuidesList) {
    sheets::showHuntingGuideSheet(*navigator, l10n::Lang::Ko, 2);
    pump();
    // The guide was opened straight on topic 2, so its list, which holds the rules entry, has to
    // be brought back first.
    click(QStringLiteral("guide-back"));
    click(QStringLiteral("game-rules-entry"));
    pump();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(title(), QStringLiteral("게임 규정"));
    EXPECT_EQ(navigator->depth(), 2) << "the guide was replaced, not covered";
    // The rules' list shows the back button, never the header icon.
    EXPECT_NE(find(QStringLiteral("guide-list-back")), nullptr);
    EXPECT_EQ(find(QStringLiteral("guide-header-icon")), nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_NE(find(QStringLiteral("guide-topic-%1").arg(i)), nullptr) << i;

    click(QStringLiteral("guide-topic-4"));
    EXPECT_EQ(title(), QStringLiteral("드롭 & 회수 시스템"));
    // Two steps back: from the topic to the rules' list, then from the rules to the guide.
    click(QStringLiteral("guide-back"));
    click(QStringLiteral("guide-list-back"));
    pump();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(title(), QStringLiteral("virnak 안내서"));
    // The topic 2 that the guide first opened on is not restored.
    EXPECT_EQ(sheet()->selected(), std::nullopt);
    EXPECT_EQ(navigator->depth(), 2);

    // The rules' close button just closes.
    click(QStringLiteral("game-rules-entry"));
    click(QStringLiteral("guide-close"));
    // Depth 1 is the navigator without a sheet, so closing the rules doesn't bring the guide back.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(GuideSheetTest, ScreenshotsInEveryLanguage) {
    for (l10n::Lang lang : {l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh}) {
        sheets::showHuntingGuideSheet(*navigator, lang);
        pump();
        save(QStringLiteral("guide_list"), lang);
        click(QStringLiteral("guide-topic-0"));
        save(QStringLiteral("guide_detail"), lang);
        click(QStringLiteral("guide-back"));
        click(QStringLiteral("game-rules-entry"));
        pump();
        save(QStringLiteral("rules_list"), lang);
        click(QStringLiteral("guide-topic-1"));
        save(QStringLiteral("rules_detail"), lang);
        // One pop is enough, since the rules took the guide's place on the stack.
        navigator->pop();
        pump();
    }
}

}  // namespace
