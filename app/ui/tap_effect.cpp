#include "ui/tap_effect.h"

#include <QMouseEvent>

#include "ui/global_tap_sound.h"

namespace app {

TapEffect::TapEffect(QWidget* child, std::function<void()> onTap, UiFeedbackKind feedback, QWidget* parent)
    : QWidget(parent), child_(child), onTap_(std::move(onTap)), feedback_(feedback) {
    child_->setParent(this);
    child_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (onTap_) GlobalTapSound::markTapHandler(this);
    placeChild();
}

QSize TapEffect::sizeHint() const { return child_->sizeHint(); }

void TapEffect::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    event->accept();
    pressed_ = true;
    animateTo(kPressedScale, kPressMs, QEasingCurve::OutCubic);
    UiFeedback::trigger(feedback_);
}

void TapEffect::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = false;
    event->accept();
    animateTo(1.0, kReleaseMs, QEasingCurve::OutBack);
    // Released off the control: a cancelled press, no tap.
    if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void TapEffect::resizeEvent(QResizeEvent*) { placeChild(); }

void TapEffect::animateTo(double target, int ms, QEasingCurve::Type curve) {
    tween_.start(scale_, target, ms, curve, [this](double v) {
        scale_ = v;
        placeChild();
    });
}

void TapEffect::placeChild() {
    const QSizeF size = QSizeF(this->size()) * scale_;
    const QPointF origin((width() - size.width()) / 2, (height() - size.height()) / 2);
    child_->setGeometry(QRectF(origin, size).toRect());
}

}  // namespace app
