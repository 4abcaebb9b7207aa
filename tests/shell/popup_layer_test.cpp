/*
 * Checks the layer that covers a window to carry a popup box: where the box is placed, how a press
 * outside it or Escape dismisses it, and how it gets on with a navigator's sheets. Dismissal has
 * two stages, hiding at once and deletion when events are next run, so the tests watch the layer
 * through a QPointer and call pump() before they expect it to be null.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "shell_fixture.h"
#include "support/shown_navigator.h"
#include "ui/popup_layer.h"

namespace {

using shell_test::pump;

TEST(KeptInside, aPopupMovesOnlyAsFarAsItMustToStayInsideItsParent) {
    const QSize parent(400, 300);
    // The default margin is 8, so the furthest left edge is 400 - 120 - 8 = 272 and the lowest top
    // edge is 300 - 80 - 8 = 212. A popup larger than its parent is not shrunk: its top left
    // corner goes to the margin and the rest runs over.
    const struct {
        const char* what;
        QRect popup;
        QPoint kept;
    } cases[] = {
        {"inside", {100, 100, 120, 80}, {100, 100}},
        {"past the right edge", {350, 100, 120, 80}, {272, 100}},
        {"past the bottom edge", {100, 250, 120, 80}, {100, 212}},
        {"above and left of the parent", {-30, -5, 120, 80}, {8, 8}},
        {"larger than the parent", {50, 50, 500, 400}, {8, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect kept = ui::keptInside(c.popup, parent);
        EXPECT_EQ(kept.topLeft(), c.kept);
        EXPECT_EQ(kept.size(), c.popup.size());
    }
    // Without a margin the right limit is 400 - 120 = 280.
    EXPECT_EQ(ui::keptInside({350, 100, 120, 80}, parent, 0).topLeft(), QPoint(280, 100)) << "no margin";
}

/// A shown 400 x 300 window with a popup layer whose 120 x 80 box holds a button.
class PopupLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        layer = new ui::PopupLayer(&window);
        auto* box = new QWidget;
        box->resize(120, 80);
        button = new QPushButton(QStringLiteral("Act"), box);
        button->setGeometry(10, 10, 60, 30);
        layer->setBox(box);
        // Asks for a place past the right edge on purpose; the layer moves the box to x = 272.
        layer->placeBox(QPoint(350, 100));
        window.show();
        pump();
    }

    QWidget window;
    // The layer deletes itself once dismissed, and the QPointer turns null then.
    QPointer<ui::PopupLayer> layer;
    // Belongs to the box and goes with the layer, so it must not be used after a dismissal.
    QPushButton* button = nullptr;
};

TEST_F(PopupLayerTest, theLayerCoversItsParentWithTheBoxKeptInside) {
    EXPECT_EQ(layer->geometry(), window.rect());
    EXPECT_EQ(layer->box()->parentWidget(), layer.data());
    EXPECT_EQ(layer->box()->geometry(), QRect(272, 100, 120, 80));
    EXPECT_TRUE(layer->box()->isVisible());
}

TEST_F(PopupLayerTest, aPressOutsideTheBoxDismissesThePopupAndOneInsideDoesNot) {
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    // The button covers only 60 x 30 from (10, 10), so this point hits the box but not the button.
    QTest::mouseClick(layer->box(), Qt::LeftButton, {}, QPoint(100, 60));  // the box's own padding
    pump();
    ASSERT_FALSE(layer.isNull());
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(clicks, 1);

    // The box begins at (272, 100), so (20, 20) is on the bare layer.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_FALSE(layer.isNull()) << "deleted only once control is back in the event loop";
    EXPECT_FALSE(layer->isVisible()) << "hidden at once";
    pump();
    EXPECT_TRUE(layer.isNull());
}

TEST_F(PopupLayerTest, escapeDismissesThePopupAndGivesTheFocusBack) {
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    before->show();
    QApplication::setActiveWindow(&window);
    before->setFocus();
    // SetUp showed the layer before this button existed. Hiding it directly is no dismissal, so
    // the same layer can be shown again and take note of the focus it will return.
    layer->hide();
    layer->show();  // shown again while the button holds the focus
    EXPECT_TRUE(layer->hasFocus()) << "the menu takes the keys";
    QTest::keyClick(layer, Qt::Key_Escape);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(before->hasFocus()) << "the focus goes back where it was";
    pump();
    EXPECT_TRUE(layer.isNull());
}

/// Escape over a popup menu shown by a navigator closes the menu, not the sheet under it, wherever
/// the focus is; the next Escape closes the sheet.
TEST(NavigatorPopup, escapeClosesTheOpenMenuFirstThenTheSheet) {
    testing_support::ShownNavigator shown(QSize(600, 400));
    ui::Navigator& navigator = *shown.navigator;
    auto* sheetContent = new QPushButton(QStringLiteral("In the sheet"));
    navigator.showModalBottomSheet(sheetContent, QStringLiteral("sheet"));
    pump();
    ASSERT_EQ(navigator.depth(), 2);
    QPointer<ui::PopupLayer> menu = new ui::PopupLayer(&navigator);
    auto* box = new QWidget;
    box->resize(120, 80);
    menu->setBox(box);
    navigator.showPopup(menu);
    pump();
    // The key goes to the sheet's button and not to the menu, so the navigator has to catch it
    // ahead of the widget that receives it.
    QTest::keyClick(sheetContent, Qt::Key_Escape);
    pump();
    EXPECT_TRUE(menu.isNull()) << "the menu is closed";
    EXPECT_EQ(navigator.depth(), 2) << "the sheet stays";
    QTest::keyClick(sheetContent, Qt::Key_Escape);
    pump();
    EXPECT_EQ(navigator.depth(), 1) << "the next Escape closes the sheet";
}

}  // namespace
