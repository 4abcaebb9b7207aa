/*
 * Makes a child widget pressable by taking the mouse events in its place. A press starts the
 * shrink and the feedback at once, while the callback waits for a release inside the bounds. Each
 * tween step goes through placeChild, which derives the child's geometry from the current scale.
 * Assistive technology reaches the same callback through activate, without animation or feedback.
 */
#include "ui/tap_effect.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

#include "ui/global_tap_sound.h"

namespace app {

namespace {

/// A tap wrapper as assistive technology sees it: a button with a press action.
class TapEffectAccessible : public QAccessibleWidget {
public:
    explicit TapEffectAccessible(TapEffect* tap) : QAccessibleWidget(tap, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) static_cast<TapEffect*>(widget())->activate();
    }
};

// Matches by C++ type, since TapEffect declares no Q_OBJECT and so has no class name of its own in
// Qt's meta-object system. Null lets Qt go on to other factories.
QAccessibleInterface* tapEffectAccessible(const QString&, QObject* object) {
    if (auto* tap = dynamic_cast<TapEffect*>(object)) return new TapEffectAccessible(tap);
    return nullptr;
}

}  // namespace

TapEffect::TapEffect(QWidget* child, std::function<void()> onTap, UiFeedbackKind feedback, QWidget* parent)
    : QWidget(parent), child_(child), onTap_(std::move(onTap)), feedback_(feedback) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(tapEffectAccessible);
        return true;
    }();
    (void)factoryInstalled;
    child_->setParent(this);
    // Otherwise the child could take the press and the wrapper's handlers would not run.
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

void TapEffect::activate() {
    if (onTap_) onTap_();
}

void TapEffect::resizeEvent(QResizeEvent*) { placeChild(); }

void TapEffect::animateTo(double target, int ms, QEasingCurve::Type curve) {
    // Starting from `scale_` lets a quick release grow back from wherever the shrink had got to.
    tween_.start(scale_, target, ms, curve, [this](double v) {
        scale_ = v;
        placeChild();
    });
}

void TapEffect::placeChild() {
    // Keeps the scaled child centred: a 200 by 100 wrapper at 0.94 gives 188 by 94, placed at (6,
    // 3).
    const QSizeF size = QSizeF(this->size()) * scale_;
    const QPointF origin((width() - size.width()) / 2, (height() - size.height()) / 2);
    child_->setGeometry(QRectF(origin, size).toRect());
}

}  // namespace app
