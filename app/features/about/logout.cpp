/*
 * Runs the sign-out as one coroutine: ask, cover the screen, let the caller tidy up, sign out,
 * uncover. Widgets may be destroyed while the question is open, so the caller and the navigator
 * are held by guarded pointers and checked again after the answer. The overlay follows the size of
 * the widget it is placed in and takes mouse presses, so that nothing beneath it reacts during the
 * work.
 */
#include "features/about/logout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "features/about/frame_end.h"
#include "features/auth/entry_dialogs.h"
#include "features/auth/entry_texts.h"
#include "shell/navigation.h"
#include "shell/virnak_app.h"
#include "state/auth_controller.h"
#include "state/auth_providers.h"
#include "ui/navigator.h"
#include "ui/provider_container.h"

namespace entry {

namespace {

// Takes the callable by value: if it is a lambda coroutine, its captures live in that object,
// which must last until the awaited work ends.
QCoro::Task<> runBeforeLogout(BeforeLogout beforeLogout) {
    try {
        // Called inside the try block, since the callable can throw before it returns a task.
        QCoro::Task<> work = beforeLogout();
        co_await std::move(work);
    } catch (...) {
        // The caller's tidying up never stops the sign-out.
    }
}

}  // namespace

QCoro::Task<bool> confirmAndLogout(QWidget* context, BeforeLogout beforeLogout) {
    QPointer<QWidget> caller(context);
    app::VirnakApp* root = app::VirnakApp::of(context);
    QPointer<ui::Navigator> navigator = app::rootNavigatorKey.currentState();
    if (root == nullptr || navigator == nullptr) co_return false;
    const l10n::Lang lang = root->lang();
    // The shared pointer keeps the controller alive across the waits below.
    const std::shared_ptr<state::AuthController> auth = root->container().read(state::authControllerProvider);
    ui::RouteResult asked = showConfirmDialog(*navigator, QStringLiteral("logoutDialog"), entry_texts::kLogOut.in(lang),
                                              entry_texts::kLogOutQuestion.in(lang), entry_texts::kCancel.in(lang),
                                              entry_texts::kLogOut.in(lang), false);
    const QVariant answer = co_await asked;
    // The last check on the caller; from here on the sign-out no longer depends on it.
    if (!confirmed(answer) || !caller || !navigator) co_return false;
    ui::OverlayEntry overlay = navigator->insertOverlay(new LogoutOverlay(lang));
    co_await FrameEnd();  // the overlay is on screen before any work starts
    if (beforeLogout) co_await runBeforeLogout(std::move(beforeLogout));
    co_await auth->logout();
    overlay.remove();
    co_return true;
}

LogoutOverlay::LogoutOverlay(l10n::Lang lang, QWidget* parent)
    : QWidget(parent), text_(entry_texts::kLoggingOut.in(lang)) {
    setObjectName(QStringLiteral("logoutOverlay"));
    setAccessibleName(text_);
    setAccessibleDescription(QStringLiteral("live"));
}

// The overlay is created without a parent, so its host is known only when it is shown. Installing
// the same filter again on a later show does not double it.
void LogoutOverlay::showEvent(QShowEvent*) {
    if (QWidget* host = parentWidget()) {
        host->installEventFilter(this);
        setGeometry(host->rect());
    }
}

bool LogoutOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == parentWidget()) setGeometry(parentWidget()->rect());
    // False lets the host handle its own resize as well.
    return false;
}

// An ignored press would go on to the parent widget; accepting it stops it here.
void LogoutOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }

void LogoutOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor::fromRgba(0xB8030910));
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::ExtraBold);
    const int textWidth = QFontMetrics(f).horizontalAdvance(text_);
    // At least 220 wide: a text of 100 gives 148, so 220 is used; a text of 200 gives 248.
    const QSizeF card(std::max(220, textWidth + 48), 130);
    const QRectF box(QPointF((width() - card.width()) / 2, (height() - card.height()) / 2), card);
    QPainterPath path;
    path.addRoundedRect(box, 20, 20);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor(16, 30, 42));
    fill.setColorAt(1, QColor(6, 12, 20));
    p.fillPath(path, fill);
    QColor border = QColor::fromRgba(0xFF58E6FF);
    border.setAlphaF(0.64f);
    p.strokePath(path, QPen(border, 1.2));
    p.setPen(QPen(QColor::fromRgba(0xFF58E6FF), 3));
    // Qt counts angles in sixteenths of a degree. The arc starts at twelve o'clock and runs 270
    // degrees clockwise, leaving the upper left quarter open.
    p.drawArc(QRectF(box.center().x() - 19, box.top() + 22, 38, 38), 90 * 16, -270 * 16);
    p.setPen(Qt::white);
    p.setFont(f);
    p.drawText(QRectF(box.left(), box.top() + 72, box.width(), 36), Qt::AlignCenter, text_);
}

}  // namespace entry
