/*
 * Carries a vertical offset across a rebuild: a value read with scrollPlace before the swap goes
 * to replaceScrollBody, which installs the new body and hands it to restoreScrollPlace.
 */
#include "features/game/sheets/scroll_place.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace sheets {

void replaceScrollBody(QScrollArea* scroll, QWidget* body, int place) {
    // Taking the old body out first matters, as setWidget would delete it at once.
    if (QWidget* old = scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    scroll->setWidget(body);
    restoreScrollPlace(scroll, place);
}

int scrollPlace(const QScrollArea* scroll) { return scroll != nullptr ? scroll->verticalScrollBar()->value() : 0; }

void restoreScrollPlace(QScrollArea* scroll, int place) {
    if (scroll == nullptr || place <= 0) return;
    // The scroll bar's range follows the body's size, which its layout gives only once activated.
    if (QWidget* body = scroll->widget(); body != nullptr && body->layout() != nullptr) body->layout()->activate();
    // Sent, not posted, so the range is current before setValue clamps to it.
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll, &relayout);
    scroll->verticalScrollBar()->setValue(place);
}

}  // namespace sheets
