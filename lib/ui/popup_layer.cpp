/*
 * A layer over its parent carries one box and turns outside presses and the Escape or Back key
 * into a dismissal. Showing it records the widget that had focus and takes the focus over.
 * Dismissing hides it, schedules deletion, returns the focus and lastly informs the navigator.
 */
#include "ui/popup_layer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "ui/navigator.h"

namespace ui {

QRect keptInside(QRect popup, QSize bounds, int margin) {
    // The inner max keeps the upper bound from falling below `margin`, which std::clamp requires.
    // With bounds 200 wide and margin 8, a popup 100 wide at x 150 moves to 92; one 300 wide gets
    // 8.
    const int x = std::clamp(popup.x(), margin, std::max(margin, bounds.width() - popup.width() - margin));
    const int y = std::clamp(popup.y(), margin, std::max(margin, bounds.height() - popup.height() - margin));
    popup.moveTo(x, y);
    return popup;
}

PopupLayer::PopupLayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    if (parent) setGeometry(parent->rect());
}

void PopupLayer::setBox(QWidget* box) {
    box_ = box;
    if (box_->parentWidget() != this) {
        box_->setParent(this);
        box_->show();
    }
}

void PopupLayer::placeBox(QPoint topLeft, int margin) {
    if (box_) box_->move(keptInside(QRect(topLeft, box_->size()), size(), margin).topLeft());
}

void PopupLayer::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    // Read before hide(), because hiding takes the focus away from the layer and its children.
    const bool hadFocus = hasFocus() || isAncestorOf(QApplication::focusWidget());
    hide();
    deleteLater();
    // The earlier widget may have been deleted or hidden meanwhile; focus that has already moved
    // elsewhere is left alone.
    if (hadFocus && focusBefore_ && focusBefore_->isVisible()) focusBefore_->setFocus(Qt::PopupFocusReason);
    if (Navigator* navigator = shownBy_.data()) navigator->popupDismissed();
}

void PopupLayer::mousePressEvent(QMouseEvent* event) {
    // Accepting stops the press from propagating to the parent.
    event->accept();
    if (!box_ || !box_->geometry().contains(event->position().toPoint())) dismiss();
}

void PopupLayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PopupLayer::showEvent(QShowEvent*) {
    // The menu takes the keys while open, so that Escape reaches it.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused != this && !isAncestorOf(focused))
        focusBefore_ = focused;
    setFocus(Qt::PopupFocusReason);
}

}  // namespace ui
