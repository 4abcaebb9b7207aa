/*
 * Builds labels, tappable rows and see-through scroll areas, and keeps a conversation's scroll
 * position steady as its lines change. BottomAnchoredList puts its lines in a scroll area from
 * clearScrollArea(), below a stretch that stays at layout index 0. Scroll corrections happen in
 * onRangeChanged(), once the layout has given the scroll bar its new range, and depend on the
 * follow flag and the place stored by keepPlace().
 */
#include "features/board/social_widgets.h"

#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace social_widgets {

namespace {

template <typename Label>
Label* styledLabel(const QString& text, QWidget* parent, int pixelSize, QColor color, bool bold, bool italic) {
    auto* label = new Label(text, parent);
    // Forces plain text; QLabel's automatic detection would otherwise render text that looks like
    // HTML as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    label->setFont(font);
    // HexArgb keeps the colour's alpha: half-transparent red becomes "#80ff0000".
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    return label;
}

}  // namespace

QLabel* plainLabel(const QString& text, QWidget* parent, int pixelSize, QColor color, bool bold, bool italic) {
    return styledLabel<QLabel>(text, parent, pixelSize, color, bold, italic);
}

QSize FittedLabel::sizeHint() const {
    if (!wordWrap()) return QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    const int extra = margins.left() + margins.right() + 2 * margin();
    // Measured without a word-wrap flag, so only line breaks in the text split it. With 20 px of
    // margins and a maximum of 240, an 80 px line asks for 80 + 1 + 20 = 101 px, while a 300 px
    // line is held to 240 and wraps.
    const QRect unwrapped = fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                                       Qt::TextExpandTabs, text());
    // One pixel more than measured: painting lays the text out in fractional pixels.
    const int width = std::min(unwrapped.width() + 1 + extra, maximumWidth());
    return {width, heightForWidth(width)};
}

FittedLabel* fittedLabel(const QString& text, QWidget* parent, int pixelSize, QColor color, int maxWidth, bool italic) {
    auto* label = styledLabel<FittedLabel>(text, parent, pixelSize, color, false, italic);
    label->setWordWrap(true);
    label->setMaximumWidth(maxWidth);
    return label;
}

void TapRow::mouseReleaseEvent(QMouseEvent* event) {
    // The release still arrives here after the pointer was dragged off the row, so the bounds
    // check lets the user cancel a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
}

QScrollArea* clearScrollArea(QWidget* parent, const QString& bodyName) {
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget();
    body->setObjectName(bodyName);
    // The name selector keeps the rule on the body itself; an unqualified rule would also reach
    // its child widgets.
    body->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(bodyName));
    area->setWidget(body);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

namespace {
/// Deletes a layout item taken out of its layout, and its widget after the event. A nested layout's
/// widgets go with it: deleting a layout leaves its widgets standing in the parent widget.
void discardItem(QLayoutItem* item) {
    if (QWidget* gone = item->widget()) {
        // Hidden at once, since deleteLater() leaves the widget alive until control returns to the
        // event loop.
        gone->hide();
        gone->deleteLater();
    }
    if (QLayout* nested = item->layout()) {
        while (QLayoutItem* inner = nested->takeAt(0)) discardItem(inner);
    }
    // For a nested layout the item is the layout itself, so this frees it after its own items were
    // taken out.
    delete item;
}
}  // namespace

// Later items move down after each takeAt(), so the same index is taken until it returns null; a
// `first` past the end removes nothing.
void clearLayout(QLayout* layout, int first) {
    while (QLayoutItem* item = layout->takeAt(first)) discardItem(item);
}

BottomAnchoredList::BottomAnchoredList(QWidget* parent, const QString& name, const QString& bodyName,
                                       QMargins margins, int spacing)
    : area_(clearScrollArea(parent, bodyName)), body_(area_->widget()), layout_(new QVBoxLayout(body_)) {
    // Makes the list die with its scroll area; the area, body and layout are freed through Qt's
    // parent chain.
    setParent(area_);
    area_->setObjectName(name);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout_->setContentsMargins(margins);
    layout_->setSpacing(spacing);
    // Stays at index 0 and pushes a short conversation to the bottom, which is why lines are
    // counted from index 1.
    layout_->addStretch(1);
    connect(area_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) { onRangeChanged(max); });
}

void BottomAnchoredList::addLine(QWidget* line) { layout_->addWidget(line); }

void BottomAnchoredList::clearLines() { clearLayout(layout_, 1); }

void BottomAnchoredList::removeFirstLines(qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        QLayoutItem* item = layout_->takeAt(1);  // after the stretch
        if (item == nullptr) return;
        discardItem(item);
    }
}

void BottomAnchoredList::keepPlace(int oldMax, int oldValue) { anchor_ = std::make_pair(oldMax, oldValue); }

bool BottomAnchoredList::atBottom() const {
    const QScrollBar* bar = area_->verticalScrollBar();
    // Also true when everything fits, as value and maximum are then both 0.
    return bar->value() >= bar->maximum() - 4;
}

void BottomAnchoredList::onRangeChanged(int max) {
    QScrollBar* bar = area_->verticalScrollBar();
    if (followBottom_) {
        anchor_.reset();
        bar->setValue(max);
        return;
    }
    // The stored place waits until the range exceeds the old one. With a place of (1000, 120) and
    // a new maximum of 1600, the bar moves to 120 + 600 = 720, and the place is used up.
    if (!anchor_ || max <= anchor_->first) return;
    const auto [oldMax, oldValue] = *anchor_;
    anchor_.reset();
    bar->setValue(oldValue + (max - oldMax));
}

}  // namespace social_widgets
