#pragma once

#include <QAbstractScrollArea>
#include <QStringList>
#include <QWidget>

#include "ui/navigator.h"

namespace testing_support {

/// Whether the widget sits inside a scroll area's viewport below `top`: what scrolls is clipped by
/// the viewport, so only the scroll area itself has to fit.
inline bool scrolledInside(const QWidget* widget, const QWidget* top) {
    for (const QWidget* w = widget->parentWidget(); w != nullptr && w != top; w = w->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
            return true;
    return false;
}

/// Every dialog, sheet and side panel on the navigator's stack, checked where it rests: its surface lies
/// inside the window, and every visible widget of its content (buttons, labels, rows) inside its surface.
/// One line per fault; none when everything fits.
inline QStringList routeGeometryFaults(const ui::Navigator& navigator) {
    QStringList faults;
    const QRect window = navigator.rect();
    for (int i = 0; i < navigator.depth(); ++i) {
        const ui::Route* route = navigator.routeAt(i);
        if (route == nullptr || route->kind() == ui::RouteKind::page || route->content() == nullptr) continue;
        const QRect surface = navigator.surfaceAt(i);
        const auto where = [](const QRect& r) {
            return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        if (!window.contains(surface))
            faults << QStringLiteral("%1: surface %2 leaves the window %3").arg(route->name(), where(surface), where(window));
        QWidget* content = route->content();
        QList<QWidget*> widgets = content->findChildren<QWidget*>();
        widgets.prepend(content);
        for (QWidget* w : widgets) {
            if (!w->isVisibleTo(content) && w != content) continue;
            if (w->width() <= 0 || w->height() <= 0 || scrolledInside(w, content)) continue;
            const QRect box(w->mapTo(&navigator, QPoint(0, 0)), w->size());
            if (!surface.contains(box))
                faults << QStringLiteral("%1: %2 '%3' %4 outside its surface %5")
                              .arg(route->name(), QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                   where(box), where(surface));
        }
    }
    return faults;
}

}  // namespace testing_support
