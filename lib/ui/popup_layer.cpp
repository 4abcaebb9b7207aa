#include "ui/popup_layer.h"

#include <QMouseEvent>
#include <algorithm>

#include "ui/navigator.h"

namespace ui {

QRect keptInside(QRect popup, QSize bounds, int margin) {
    const int x = std::clamp(popup.x(), margin, std::max(margin, bounds.width() - popup.width() - margin));
    const int y = std::clamp(popup.y(), margin, std::max(margin, bounds.height() - popup.height() - margin));
    popup.moveTo(x, y);
    return popup;
}

PopupLayer::PopupLayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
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
    hide();
    deleteLater();
    if (Navigator* navigator = shownBy_.data()) navigator->popupDismissed();
}

void PopupLayer::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!box_ || !box_->geometry().contains(event->position().toPoint())) dismiss();
}

}  // namespace ui
