/*
 * An application-wide event filter picks out the left-button drags that begin inside one scroll
 * area while it is at its top. A press arms the tracking, moves update the pull distance and the
 * ring, and the release disarms it and may call the refresh callback. Events outside the viewport,
 * and those of an untracked drag, pass on untouched.
 */
#include "ui/pull_to_refresh.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "ui/progress_ring.h"

namespace ui {

namespace {
constexpr int kRing = 28;
}  // namespace

// The scroll area owns this object and its viewport owns the ring, so neither needs deleting here.
PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<void()> onRefresh)
    : QObject(area), area_(area), onRefresh_(std::move(onRefresh)), ring_(new ProgressRing(kRing, area->viewport())) {
    setObjectName(QStringLiteral("pullToRefresh"));
    ring_->setObjectName(QStringLiteral("pullRing"));
    ring_->hide();
    // Presses land on the list's rows, not on the viewport: every mouse event is looked at on its way
    // and kept when it falls inside this list.
    qApp->installEventFilter(this);
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* viewport = area_ ? area_->viewport() : nullptr;
    // The filter sees the events of the whole application, including objects that are not widgets,
    // for which the cast gives null.
    if (viewport == nullptr || target == nullptr || !(target == viewport || viewport->isAncestorOf(target))) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // An event's local position is relative to the row that receives it; going through global
    // coordinates gives one origin for the whole drag.
    const int y = int(viewport->mapFromGlobal(mouse->globalPosition()).y());
    switch (type) {
    case QEvent::MouseButtonPress: {
        QScrollBar* bar = area_->verticalScrollBar();
        tracking_ = enabled_ && mouse->button() == Qt::LeftButton && bar->value() == bar->minimum();
        startY_ = y;
        pulled_ = 0;
        // The press still reaches the row, since it may turn out to be a plain click.
        return false;
    }
    case QEvent::MouseMove: {
        if (!tracking_) return false;
        // Moving above the starting point counts as no pull, and such a move is passed on instead
        // of consumed.
        pulled_ = std::max(0, y - startY_);
        showPull();
        return pulled_ > 0;
    }
    case QEvent::MouseButtonRelease: {
        if (!tracking_) return false;
        tracking_ = false;
        const bool refresh = pulled_ >= kTriggerPx;
        const bool wasPulled = pulled_ > 0;
        // Distance and ring are reset before the callback runs, so it finds no pull in progress.
        pulled_ = 0;
        showPull();
        if (refresh && onRefresh_) onRefresh_();
        return wasPulled;
    }
    default:
        return false;
    }
}

void PullToRefresh::showPull() {
    if (pulled_ <= 0) {
        ring_->hide();
        return;
    }
    // The ring comes down with the pull and stops once the pull is far enough to refresh.
    const int travel = std::min(pulled_, kTriggerPx);
    // The ring slides in from above the viewport: a travel of 1 puts its top at -19, 20 puts it at
    // 0, and the full 64 at 44.
    ring_->move((area_->viewport()->width() - kRing) / 2, travel - kRing + 8);
    ring_->setColor(pulled_ >= kTriggerPx ? area_->palette().color(QPalette::Highlight)
                                          : area_->palette().color(QPalette::Mid));
    ring_->show();
    ring_->raise();
}

}  // namespace ui
