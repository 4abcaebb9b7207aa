#include "ui/route.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ui {

void RouteResult::complete(const std::shared_ptr<State>& state, QVariant value) {
    if (state->value) return;
    state->value = std::move(value);
    if (!state->waiter) return;
    auto waiter = std::exchange(state->waiter, {});
    // Resumed on a later turn: the popping code finishes before the awaiting code goes on.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

}  // namespace ui
