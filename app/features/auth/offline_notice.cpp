/*
 * Shows or hides a warning card as the connectivity controller reports the device offline or
 * online. Retry only asks the controller to refresh; the card itself goes when the listener hears
 * that the device is online. Without a controller the card stays hidden.
 */
#include "features/auth/offline_notice.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "features/auth/entry_icons.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "net/connectivity_controller.h"
#include "ui/button.h"
#include "ui/fonts.h"

namespace entry {

// The parameter is moved from here, so the body must use connectivity_.
OfflineNotice::OfflineNotice(l10n::Lang lang, std::shared_ptr<core::ConnectivityController> connectivity,
                             QWidget* parent)
    : QWidget(parent), connectivity_(std::move(connectivity)) {
    setObjectName(QStringLiteral("entry-offline-notice"));
    setAttribute(Qt::WA_StyledBackground);
    // The toolkit would paint the styled card before every paint event; paintEvent draws it kept.
    setAttribute(Qt::WA_NoSystemBackground);
    // The selector names this object, which keeps the background off the child labels and the
    // button; it must match the object name set above.
    setStyleSheet(
        QStringLiteral("QWidget#entry-offline-notice { background: #B3261E; border-radius: 12px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 8, 6);
    auto* icon = plainLabel(QString(QChar(entry_icons::noConnection)), 18, Qt::white, this);
    icon->setFont(ui::Fonts::icons(18));
    row->addWidget(icon);
    row->addWidget(plainLabel(entry_texts::kConnect.in(lang), 14, Qt::white, this, true));
    auto* retry = new ui::Button(entry_texts::kRetry.in(lang), ui::Button::Style::text, 0, this);
    retry->setObjectName(QStringLiteral("entry-offline-retry"));
    retry->setColors(Qt::transparent, Qt::white);
    row->addWidget(retry);
    QObject::connect(retry, &QAbstractButton::clicked, this, [this] {
        if (connectivity_) connectivity_->refresh();
    });
    // Sets the starting visibility from the present state; the listener below handles later
    // changes.
    setVisible(connectivity_ && !connectivity_->isOnline());
    if (connectivity_) subscription_ = connectivity_->listen([this](bool online) { setVisible(!online); });
}

// Icon, text and button are children that paint themselves, so only the style sheet's rounded
// background is drawn here. A QWidget subclass with its own paintEvent must ask the style for
// PE_Widget to get it.
void OfflineNotice::paintEvent(QPaintEvent*) {
    // Kept: the card stands still while the backdrop repaints beneath it every frame.
    painted_.paint(*this, 0, [&](QPainter& p) {
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
    });
}

}  // namespace entry
