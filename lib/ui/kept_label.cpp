#include "ui/kept_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>


namespace ui {

KeptLabel::KeptLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // The toolkit would paint the styled background before every paint event; it is part of the kept
    // picture instead.
    setAttribute(Qt::WA_NoSystemBackground);
}

KeptLabel::Key KeptLabel::currentKey() const {
    return {text(), int(alignment()), wordWrap(), margin(), indent(), pixmap().cacheKey()};
}

bool KeptLabel::keepable() const {
    constexpr Qt::TextInteractionFlags kChanging =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    if (textInteractionFlags() & kChanging) return false;
    if (underGraphicsEffect(*this)) return false;  // it paints as a plain label then
    return textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
}

void KeptLabel::paintBackground(QPainter& painter) {
    // What the toolkit paints beneath a widget: its fill, then the style sheet's background and border.
    if (autoFillBackground()) painter.fillRect(rect(), palette().brush(backgroundRole()));
    if (testAttribute(Qt::WA_StyledBackground)) {
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
}

void KeptLabel::paintEvent(QPaintEvent* event) {
    if (kept_.rendering()) {
        QLabel::paintEvent(event);
        return;
    }
    if (keepable()) {
        if (kept_.paintOnto(*this, currentKey())) return;
        kept_.request(*this, [this] {
            if (keepable()) kept_.render(*this, currentKey(), [this](QPainter& painter) { paintBackground(painter); });
        });
    } else {
        kept_.drop();
    }
    {
        QPainter painter(this);
        paintBackground(painter);
    }
    QLabel::paintEvent(event);
}

void KeptLabel::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ContentsRectChange:
        kept_.markStale();
        break;
    default: break;
    }
    QLabel::changeEvent(event);
}

bool KeptLabel::event(QEvent* event) {
    // A style sheet may draw the label another way under the pointer.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) kept_.markStale();
    return QLabel::event(event);
}

}  // namespace ui
