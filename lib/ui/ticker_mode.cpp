#include "ui/ticker_mode.h"

#include <QCoreApplication>
#include <QWidget>

namespace ui {

namespace {
constexpr const char* kPausedProperty = "tickerModePaused";
}

void TickerMode::setPaused(QWidget* subtree, bool paused) {
    if (subtree == nullptr || subtree->property(kPausedProperty).toBool() == paused) return;
    subtree->setProperty(kPausedProperty, paused);
    QEvent change(changeEvent());
    QCoreApplication::sendEvent(subtree, &change);
    for (QWidget* widget : subtree->findChildren<QWidget*>()) QCoreApplication::sendEvent(widget, &change);
}

bool TickerMode::paused(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (w->property(kPausedProperty).toBool()) return true;
    return false;
}

QEvent::Type TickerMode::changeEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace ui
