/*
 * Elides the label's text afresh at each paint, leaving the stored text whole.
 */
#include "ui/elided_value_label.h"

#include <QPainter>
#include <QStyle>

namespace ui {

ElidedValueLabel::ElidedValueLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {
    setTextFormat(Qt::PlainText);
    // The Ignored policy keeps QLabel's size hint, which grows with the full text, from widening
    // the row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidedValueLabel::shownText() const {
    return fontMetrics().elidedText(text(), mode_, std::max(0, contentsRect().width()));
}

void ElidedValueLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), int(alignment()), shownText());
}

}  // namespace ui
