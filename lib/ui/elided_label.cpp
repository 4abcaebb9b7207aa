/*
 * Lays text out into at most maxLines_ lines and paints them one under the other. Painting,
 * heightForWidth and shownText all take their lines from linesFor, so the height reported matches
 * what is drawn. That cache is filled from const methods and holds for one font and one cut range,
 * so a change to either must clear it.
 */
#include "ui/elided_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace ui {

ElidedLabel::ElidedLabel(QString text, QColor color, QFont font, Qt::Alignment align, int maxLines,
                               QWidget* parent)
    : QWidget(parent), text_(std::move(text)), color_(color), align_(align), maxLines_(std::max(1, maxLines)) {
    setFont(font);
    setAccessibleName(text_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Only a wrapping label changes height with its width; a single line keeps the height of its
    // hint.
    policy.setHeightForWidth(maxLines_ > 1);
    setSizePolicy(policy);
}

void ElidedLabel::setCutFirst(qsizetype at, qsizetype length) {
    cutAt_ = std::clamp<qsizetype>(at, 0, text_.size());
    // Negative or oversized ranges shrink to fit the text: at 8 with length 5 in 10 characters
    // leaves a length of 2.
    cutLength_ = std::clamp<qsizetype>(length, 0, text_.size() - cutAt_);
    linesByWidth_.clear();
    update();
}

// The reference points into the cache, so it holds only until the next call that inserts or
// clears.
const QStringList& ElidedLabel::linesFor(int width) const {
    constexpr qsizetype kWidthsKept = 8;
    if (const auto found = linesByWidth_.constFind(width); found != linesByWidth_.constEnd()) return *found;
    // Resizing meets ever new widths; dropping the whole cache at the eighth bounds it without
    // tracking use.
    if (linesByWidth_.size() >= kWidthsKept) linesByWidth_.clear();
    return *linesByWidth_.insert(width, layOut(width));
}

QStringList ElidedLabel::layOut(int width) const {
    const QFontMetrics metrics(font());
    if (width <= 0) return {};
    if (maxLines_ == 1 && cutLength_ > 0) return {cutInPart(width)};
    QStringList lines;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // With three lines allowed this is true at the third, once two are stored; with one
        // allowed, at the first.
        if (lines.size() == maxLines_ - 1) {
            // The last line allowed takes the rest of the text, cut.
            lines << metrics.elidedText(text_.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString ElidedLabel::cutInPart(int width) const {
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(text_) <= width) return text_;
    const QString before = text_.left(cutAt_);
    const QString after = text_.mid(cutAt_ + cutLength_);
    // In 200 px, if the text around the part takes 120, the part is cut to 80.
    const int room = width - metrics.horizontalAdvance(before + after);
    // Empty when not even the ellipsis fits in the room left.
    const QString part = metrics.elidedText(text_.mid(cutAt_, cutLength_), Qt::ElideRight, room);
    const QString line = before + part + after;
    // The joined line is measured again because its pieces were measured apart; if it is still too
    // wide, the end of the whole text is cut instead.
    if (!part.isEmpty() && metrics.horizontalAdvance(line) <= width) return line;
    return metrics.elidedText(text_, Qt::ElideRight, width);
}

QString ElidedLabel::shownText() const { return linesFor(width()).join(QLatin1Char('\n')); }

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    if (naturalWidth_ < 0) naturalWidth_ = metrics.horizontalAdvance(text_) + 1;
    return {naturalWidth_, metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const { return {12, QFontMetrics(font()).height()}; }

int ElidedLabel::heightForWidth(int width) const {
    // A width of zero or less yields no lines, yet the label still asks for the height of one.
    return int(std::max<qsizetype>(1, linesFor(width).size())) * QFontMetrics(font()).height();
}

void ElidedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        naturalWidth_ = -1;
        linesByWidth_.clear();
    }
    QWidget::changeEvent(event);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color_);
    const QStringList& lines = linesFor(width());
    const int lineHeight = QFontMetrics(font()).height();
    const int total = int(lines.size()) * lineHeight;
    int y = (align_ & Qt::AlignTop) ? 0 : (height() - total) / 2;
    for (const QString& line : lines) {
        p.drawText(QRect(0, y, width(), lineHeight), int(align_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

}  // namespace ui
