/*
 * Checks a label that keeps its whole text but paints a shortened one, cut at the end, in the
 * middle or at the start. The label gets a fixed geometry inside a plain parent and is examined
 * once pending events have run. One test compares the strings and their widths, the other renders
 * the label and counts coloured pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "shell_fixture.h"
#include "ui/elided_value_label.h"

namespace {

using shell_test::pump;

// Far too wide for 90 pixels, so each mode has to cut. Its first two letters, "so", differ from
// its last two, "om", so the start and end checks cannot be mistaken for each other.
const QString kAddress = QStringLiteral("someone.with.a.long.name@example.com");

TEST(ElidedValueLabel, keepsItsWholeTextAndDrawsWhatFitsCutWhereItsModeSays) {
    const struct {
        Qt::TextElideMode mode;
        bool keepsStart, keepsEnd;
    } cases[] = {
        {Qt::ElideRight, true, false},
        {Qt::ElideMiddle, true, true},
        {Qt::ElideLeft, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        QWidget row;
        auto* label = new ui::ElidedValueLabel(c.mode, &row);
        label->setText(kAddress);
        label->setGeometry(0, 0, 90, 24);
        row.show();
        pump();
        EXPECT_EQ(label->text(), kAddress);
        const QString shown = label->shownText();
        // U+2026 is the single ellipsis character that Qt puts in where it cuts.
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), 90);
        EXPECT_EQ(shown.startsWith(kAddress.left(2)), c.keepsStart) << shown.toStdString();
        EXPECT_EQ(shown.endsWith(kAddress.right(2)), c.keepsEnd) << shown.toStdString();
        EXPECT_EQ(label->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored) << "it asks for no width";
        // Four pixels more than the text needs. No pump() follows, so shownText() must go by the
        // new width at once.
        label->resize(label->fontMetrics().horizontalAdvance(kAddress) + 4, 24);
        EXPECT_EQ(label->shownText(), kAddress) << "a wide enough row shows it whole";
    }
}

TEST(ElidedValueLabel, drawsInTheColourOfItsStyleSheet) {
    QWidget row;
    auto* label = new ui::ElidedValueLabel(Qt::ElideRight, &row);
    label->setStyleSheet(QStringLiteral("color: #FF0000;"));
    label->setText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    label->setGeometry(0, 0, 90, 24);
    row.show();
    pump();
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Letter edges blend with the background, so a near red counts too.
            if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60) ++red;
        }
    // A low bar: the row of wide letters only has to show clearly that red was used.
    EXPECT_GT(red, 20);
}

}  // namespace
