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

}  // namespace ui
