#include "ui/kept_label.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include "ui/widget_pixmap.h"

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
    // A graphics effect draws the label through pictures of its own, which a kept picture must not
    // come from; while one applies, the label paints as a plain one.
    for (const QWidget* w = this; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->graphicsEffect()) return false;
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

void KeptLabel::renderKept() {
    kept_ = widgetSizedPixmap(*this);
    {
        QPainter painter(&kept_);
        paintBackground(painter);
    }
    renderingKept_ = true;
    render(&kept_, QPoint(), QRegion(), RenderFlags());
    renderingKept_ = false;
    key_ = currentKey();
    stale_ = false;
    ++keptRenders_;
}

void KeptLabel::requestKept() {
    // Drawn after this paint, not inside it: drawing the label into an image from its own paint event
    // would end the redirection that a grab or an effect set up for the paint still running.
    if (keptRequested_) return;
    keptRequested_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            keptRequested_ = false;
            if (keepable()) renderKept();
        },
        Qt::QueuedConnection);
}

void KeptLabel::paintEvent(QPaintEvent* event) {
    if (renderingKept_) {
        QLabel::paintEvent(event);
        return;
    }
    if (keepable()) {
        if (!stale_ && currentKey() == key_ && coversWidget(kept_, *this)) {
            QPainter(this).drawPixmap(0, 0, kept_);
            return;
        }
        requestKept();
    } else {
        kept_ = QPixmap();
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
        stale_ = true;
        break;
    default: break;
    }
    QLabel::changeEvent(event);
}

bool KeptLabel::event(QEvent* event) {
    // A style sheet may draw the label another way under the pointer.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) stale_ = true;
    return QLabel::event(event);
}

}  // namespace ui
