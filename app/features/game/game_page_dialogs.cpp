/*
 * Builds the content widget of a two-way or many-way question out of a title, a message and a row
 * of buttons. The widget is created without a parent and knows nothing of who shows it. Its answer
 * travels only through the navigator found at click time, which is popped with the clicked
 * button's result.
 */
#include "features/game/game_page_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/button.h"
#include "ui/navigator.h"

namespace game {

namespace {
QLabel* label(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Plain text keeps markup inside a title or message from being interpreted.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    l->setFont(font);
    return l;
}
}  // namespace

QWidget* buildGameDialog(const QString& objectName, const QString& title, const QString& message,
                         const std::vector<GameDialogButton>& buttons) {
    auto* dialog = new QWidget;
    dialog->setObjectName(objectName);
    dialog->setMaximumWidth(460);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* titleLabel = label(title, 22, true, dialog);
    titleLabel->setObjectName(objectName + QStringLiteral("Title"));
    column->addWidget(titleLabel);
    auto* messageLabel = label(message, 15, false, dialog);
    messageLabel->setObjectName(objectName + QStringLiteral("Message"));
    column->addWidget(messageLabel);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const GameDialogButton& b : buttons) {
        auto* button = new ui::Button(b.label, b.filled ? ui::Button::Style::filled : ui::Button::Style::text, 0, dialog);
        button->setObjectName(b.objectName);
        row->addWidget(button);
        // The result is copied into the handler because the button list may be gone by the time of
        // a click.
        QObject::connect(button, &QAbstractButton::clicked, dialog, [dialog, result = b.result] {
            if (ui::Navigator* navigator = ui::Navigator::of(dialog)) navigator->pop(result);
        });
    }
    column->addLayout(row);
    return dialog;
}

}  // namespace game
