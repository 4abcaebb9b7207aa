/*
 * Builds a two-button question as a plain widget and hands it to the navigator as a named route.
 * The buttons do not close the widget themselves: they pop the route with a bool, which the caller
 * passes to confirmed() once the route's result is in.
 */
#include "features/auth/entry_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/auth/entry_terminal.h"
#include "ui/button.h"
#include "ui/navigator.h"

namespace entry {

ui::RouteResult showConfirmDialog(ui::Navigator& navigator, const QString& name, const QString& title,
                                  const QString& message, const QString& cancel, const QString& confirm, bool danger) {
    auto* dialog = new QWidget();
    dialog->setObjectName(name);
    dialog->setMinimumWidth(320);
    auto* column = new QVBoxLayout(dialog);
    column->setSpacing(14);
    const QColor ink = navigator.theme().colors.onSurface;
    auto* titleLabel = plainLabel(title, 20, ink, dialog, true);
    titleLabel->setObjectName(name + QStringLiteral("Title"));
    column->addWidget(titleLabel);
    auto* messageLabel = plainLabel(message, 15, ink, dialog);
    messageLabel->setObjectName(name + QStringLiteral("Message"));
    messageLabel->setWordWrap(true);
    column->addWidget(messageLabel);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* no = new ui::Button(cancel, ui::Button::Style::text, 0, dialog);
    no->setObjectName(name + QStringLiteral("Cancel"));
    auto* yes = new ui::Button(confirm, ui::Button::Style::filled, 0, dialog);
    yes->setObjectName(name + QStringLiteral("Confirm"));
    if (danger) yes->setColors(QColor::fromRgba(0xFFD32F2F), Qt::white);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    column->addLayout(buttons);
    // Turns null when the navigator is destroyed, so a click that arrives after that does nothing.
    QPointer<ui::Navigator> nav(&navigator);
    QObject::connect(no, &QAbstractButton::clicked, dialog, [nav] {
        if (nav) nav->pop(QVariant(false));
    });
    QObject::connect(yes, &QAbstractButton::clicked, dialog, [nav] {
        if (nav) nav->pop(QVariant(true));
    });
    return navigator.showDialog(dialog, name, true);
}

// The type is checked first because toBool() also converts other values, such as the number 1, to
// true. A dialog closed without an answer holds no bool and so counts as a refusal.
bool confirmed(const QVariant& answer) { return answer.typeId() == QMetaType::Bool && answer.toBool(); }

}  // namespace entry
