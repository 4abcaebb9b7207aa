#pragma once

#include <QAbstractScrollArea>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <algorithm>

#include "ui/elided_value_label.h"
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

/// The viewport of the innermost scroll area below `top` that scrolls only up and down and holds the
/// widget; none when there is none. What such an area holds must fit across it: nothing scrolls there
/// to bring the right-hand side into view.
inline const QWidget* verticalOnlyViewport(const QWidget* widget, const QWidget* top) {
    for (const QWidget* w = widget->parentWidget(); w != nullptr && w != top; w = w->parentWidget()) {
        auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
        if (area && area->viewport() == w)
            return area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? w : nullptr;
    }
    return nullptr;
}

/// Whether a one-line plain-text label is narrower than its text, so that the text is cut off
/// without an ellipsis.
inline bool textCut(const QWidget* widget) {
    auto* label = qobject_cast<const QLabel*>(widget);
    // A value label draws what fits with an ellipsis itself.
    if (label == nullptr || dynamic_cast<const ui::ElidedValueLabel*>(label) != nullptr || label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) return false;
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return false;
    int needed = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        needed = std::max(needed, label->fontMetrics().horizontalAdvance(line));
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    return needed > room + 1;
}

inline QString where(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

/// Whether `surface` (in `frame`'s coordinates) lies inside `window`, every visible widget of `content`
/// (buttons, labels, rows) inside `surface`, everything in a scroll area that scrolls only up and down
/// inside its width, and no one-line label narrower than its text. One line per fault, named after `name`.
inline QStringList widgetGeometryFaults(const QString& name, QWidget* content, const QWidget* frame,
                                        const QRect& surface, const QRect& window) {
    QStringList faults;
    if (!window.contains(surface))
        faults << QStringLiteral("%1: surface %2 leaves the window %3").arg(name, where(surface), where(window));
    QList<QWidget*> widgets = content->findChildren<QWidget*>();
    widgets.prepend(content);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(content) && w != content) continue;
        if (w->width() <= 0 || w->height() <= 0) continue;
        const QString what =
            QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        if (textCut(w))
            faults << QStringLiteral("%1: %2 cuts its text \"%3\" (%4 px wide)")
                          .arg(name, what, qobject_cast<QLabel*>(w)->text().left(40)).arg(w->width());
        if (const QWidget* viewport = verticalOnlyViewport(w, content)) {
            const QRect box(w->mapTo(viewport, QPoint(0, 0)), w->size());
            if (box.left() < 0 || box.right() > viewport->width() - 1)
                faults << QStringLiteral("%1: %2 %3 leaves the width of its scroll area (%4 px)")
                              .arg(name, what, where(box)).arg(viewport->width());
        }
        if (scrolledInside(w, content)) continue;
        const QRect box(w->mapTo(frame, QPoint(0, 0)), w->size());
        if (!surface.contains(box))
            faults << QStringLiteral("%1: %2 %3 outside its surface %4").arg(name, what, where(box), where(surface));
    }
    return faults;
}

/// An overlay (a widget laid over the window, not a route): the widget itself is its surface.
inline QStringList widgetGeometryFaults(const QString& name, QWidget* overlay, const QWidget* frame,
                                        const QRect& window) {
    return widgetGeometryFaults(name, overlay, frame, QRect(overlay->mapTo(frame, QPoint(0, 0)), overlay->size()),
                                window);
}

/// Every dialog, sheet and side panel on the navigator's stack, checked where it rests: its surface lies
/// inside the window, and every visible widget of its content (buttons, labels, rows) inside its surface.
/// From route `from` on, pages are checked too (a page pushed over a sheet fills the window); a route
/// hidden under a page is not on screen and is left out. One line per fault; none when everything fits.
inline QStringList routeGeometryFaults(const ui::Navigator& navigator, int from = -1) {
    QStringList faults;
    for (int i = std::max(0, from); i < navigator.depth(); ++i) {
        const ui::Route* route = navigator.routeAt(i);
        if (route == nullptr || route->content() == nullptr) continue;
        if (route->kind() == ui::RouteKind::page && from < 0) continue;
        // A route under a page is off the screen; it is laid out again when it shows.
        if (!route->content()->isVisible()) continue;
        faults << widgetGeometryFaults(route->name(), route->content(), &navigator, navigator.surfaceAt(i),
                                       navigator.rect());
    }
    return faults;
}

}  // namespace testing_support
