#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

#include "l10n/localized_text.h"

namespace entry {

/// Work a caller does after the confirmation and before the sign-out (leaving the party, disconnecting).
using BeforeLogout = std::function<QCoro::Task<>()>;

/// The one way to log out: asks "Do you want to log out?", covers the screen with the "Logging out..."
/// overlay, lets the caller tidy up (its failures are ignored) and signs out through the account
/// controller. True when the player confirmed and the sign-out finished; false when the player
/// declined or `context` was gone by then. The overlay goes in every case. It does not navigate.
QCoro::Task<bool> confirmAndLogout(QWidget* context, BeforeLogout beforeLogout = {});

/// The full-screen barrier with the spinner card and "Logging out..." (announced as a live region).
class LogoutOverlay : public QWidget {
public:
    explicit LogoutOverlay(l10n::Lang lang, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text_;
};

}  // namespace entry
