#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

namespace hud_test {

/// One point of a drag: where the pointer is (y, at a fixed x) and when (ms from the press).
struct DragPoint {
    qint64 atMs;
    int y;
};

/// Presses at the first point, moves through the others and releases at `releaseMs` where the pointer
/// last was, each event stamped with its time, as a player's hand would give them.
inline void timedDrag(QWidget* widget, const std::vector<DragPoint>& points, qint64 releaseMs) {
    static qint64 base = 10'000'000;
    base += 100'000;  // well apart from any earlier drag
    const auto send = [&](QEvent::Type type, qint64 atMs, int y, Qt::MouseButtons buttons) {
        const QPointF local(widget->width() / 2.0, y);
        QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(quint64(base + atMs));
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, points.front().atMs, points.front().y, Qt::LeftButton);
    for (std::size_t i = 1; i < points.size(); ++i) send(QEvent::MouseMove, points[i].atMs, points[i].y, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, releaseMs, points.back().y, Qt::NoButton);
}

}  // namespace hud_test
