/*
 * Hears mouse releases through an application-wide event filter, finds the widget under the
 * pointer and plays the tap sound if it or an ancestor handles taps. The filter returns false on
 * each path, so widgets still receive their events.
 */
#include "ui/global_tap_sound.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

#include "ui/frame.h"
#include "ui/ui_feedback.h"

namespace app {

namespace {
const char* const kTapHandler = "virnakTapHandler";
}

GlobalTapSound::GlobalTapSound(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    setObjectName(QStringLiteral("globalTapSound"));
    child_->setParent(this);
    qApp->installEventFilter(this);
}

GlobalTapSound::~GlobalTapSound() { qApp->removeEventFilter(this); }

void GlobalTapSound::markTapHandler(QWidget* widget) { widget->setProperty(kTapHandler, true); }

bool GlobalTapSound::onTapPath(const QWidget* widget, const QWidget* root) {
    // The walk stops before `root`, and a null widget gives false. A disabled widget does not
    // count itself, but its parents still can.
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget()) {
        if (!w->isEnabled()) continue;
        if (qobject_cast<const QAbstractButton*>(w) || w->property(kTapHandler).toBool()) return true;
    }
    return false;
}

bool GlobalTapSound::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver || !isAncestorOf(receiver)) return false;
    auto* release = static_cast<QMouseEvent*>(event);
    // A release travels up the parents when ignored; only its first delivery counts.
    if (release->timestamp() == lastRelease_ && lastRelease_ != 0) return false;
    lastRelease_ = release->timestamp();
    const QPoint at = mapFromGlobal(release->globalPosition().toPoint());
    QWidget* hit = childAt(at);
    if (!onTapPath(hit, this)) return false;
    // The filter runs before the widget gets the release, so whether this tap navigates is not
    // known yet; the check waits until the frame is over.
    ui::Frame::addPostFrameCallback([] {
        if (!UiFeedback::navigatedThisFrame()) UiFeedback::tap();
    });
    return false;
}

void GlobalTapSound::resizeEvent(QResizeEvent*) { child_->setGeometry(rect()); }

}  // namespace app
