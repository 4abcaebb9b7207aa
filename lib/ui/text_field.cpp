#include "ui/text_field.h"

#include <QGraphicsEffect>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

#include "ui/widget_pixmap.h"

namespace ui {

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhNone);
}

void TextField::inputMethodEvent(QInputMethodEvent* event) {
    preedit_ = event->preeditString();
    QLineEdit::inputMethodEvent(event);
}

void TextField::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && composing()) {
        // The input method commits on its own; Return here only confirms the candidate.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (enter) emit submitted(text());
}

KeptTextField::KeptTextField(QWidget* parent) : TextField(parent) {}

KeptTextField::Key KeptTextField::currentKey() const {
    return {text(),           placeholderText(),          int(echoMode()), int(alignment()), cursorPosition(),
            selectionStart(), int(selectedText().size()), isReadOnly(),    hasFrame(),       textMargins()};
}

bool KeptTextField::keepable() const {
    if (hasFocus() || composing()) return false;
    // A graphics effect draws the field through pictures of its own, which a kept picture must not
    // come from.
    for (const QWidget* w = this; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->graphicsEffect()) return false;
    return true;
}

void KeptTextField::renderKept() {
    kept_ = widgetSizedPixmap(*this);
    renderingKept_ = true;
    render(&kept_, QPoint(), QRegion(), RenderFlags());
    renderingKept_ = false;
    key_ = currentKey();
    stale_ = false;
    ++keptRenders_;
}

void KeptTextField::requestKept() {
    // Drawn after this paint, not inside it: drawing the field into an image from its own paint event
    // would end the redirection that the paint still running was set up with.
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

void KeptTextField::paintEvent(QPaintEvent* event) {
    if (renderingKept_) {
        TextField::paintEvent(event);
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
    TextField::paintEvent(event);
}

bool KeptTextField::event(QEvent* event) {
    // Every event but its own paints and queued calls may change how the field looks (focus, pointer,
    // style, font, palette, size, keys, timers of the field's own).
    switch (event->type()) {
        case QEvent::Paint:
        case QEvent::MetaCall:
            break;
        default:
            stale_ = true;
            break;
    }
    return TextField::event(event);
}

}  // namespace ui
