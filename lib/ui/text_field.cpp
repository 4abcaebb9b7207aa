#include "ui/text_field.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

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
    return !hasFocus() && !composing() && !underGraphicsEffect(*this);
}

void KeptTextField::paintEvent(QPaintEvent* event) {
    if (kept_.rendering()) {
        TextField::paintEvent(event);
        return;
    }
    if (keepable()) {
        if (kept_.paintOnto(*this, currentKey())) return;
        kept_.request(*this, [this] {
            if (keepable()) kept_.render(*this, currentKey());
        });
    } else {
        kept_.drop();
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
            kept_.markStale();
            break;
    }
    return TextField::event(event);
}

}  // namespace ui
