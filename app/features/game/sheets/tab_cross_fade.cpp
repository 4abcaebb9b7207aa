/*
 * Lays a fading snapshot of the old tab over a scroll area's viewport while an effect fades and
 * slides in the new body. The caller runs capture(), replaces the body and then calls start(). A
 * tween drives both layers through apply(), and finish() removes the effect, drops the snapshot
 * and hides the overlay.
 */
#include "features/game/sheets/tab_cross_fade.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QScrollArea>
#include <cmath>

#include "ui/motion.h"

namespace sheets {

/// Draws its widget at an opacity and shifted to the right, without laying anything out again.
class FadeSlideEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    void set(double opacity, int offset) {
        opacity_ = opacity;
        offset_ = offset;
        update();
    }
    double opacity() const { return opacity_; }
    int offset() const { return offset_; }

protected:
    void draw(QPainter* painter) override {
        QPoint origin;
        const QPixmap image = sourcePixmap(Qt::DeviceCoordinates, &origin, QGraphicsEffect::NoPad);
        if (image.isNull()) return;
        painter->save();
        // The pixmap and its origin are in device coordinates, so the painter's own transform must
        // be cleared or it would be applied a second time.
        painter->setWorldTransform(QTransform());
        painter->setOpacity(opacity_);
        painter->drawPixmap(origin + QPoint(offset_, 0), image);
        painter->restore();
    }

private:
    double opacity_ = 1;
    int offset_ = 0;
};

TabCrossFade::TabCrossFade(QScrollArea* scroll) : QWidget(scroll->viewport()), scroll_(scroll) {
    setObjectName(QStringLiteral("tabCrossFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TabCrossFade::capture() {
    tween_.stop();
    // Ends a fade still under way, so that the grab shows its body at rest and without the
    // overlay.
    finish();
    if (ui::Motion::reduced() || !scroll_->isVisible()) return;
    outgoing_ = scroll_->viewport()->grab();
}

void TabCrossFade::start() {
    incoming_ = scroll_->widget();
    if (outgoing_.isNull() || !incoming_) {
        finish();
        return;
    }
    effect_ = new FadeSlideEffect(incoming_);
    incoming_->setGraphicsEffect(effect_);
    setGeometry(scroll_->viewport()->rect());
    show();
    raise();
    // Makes the new body transparent before the first tween step, so it does not appear at full
    // strength first.
    apply(0);
    tween_.start(0, 1, kDurationMs, QEasingCurve(QEasingCurve::OutCubic), [this](double t) { apply(t); },
                 [this] { finish(); });
}

double TabCrossFade::incomingOpacity() const { return effect_ ? effect_->opacity() : 1.0; }

int TabCrossFade::incomingOffset() const { return effect_ ? effect_->offset() : 0; }

void TabCrossFade::apply(double t) {
    progress_ = t;
    // At t = 0.5 and a width of 400 px the body stands 0.5 * 0.025 * 400 = 5 px to the right.
    if (effect_ && incoming_) effect_->set(t, int(std::lround((1 - t) * kSlideShare * incoming_->width())));
    update();
}

void TabCrossFade::finish() {
    progress_ = 1;
    outgoing_ = QPixmap();
    // At rest the body draws without an offscreen pass.
    if (incoming_ && effect_ && incoming_->graphicsEffect() == effect_) incoming_->setGraphicsEffect(nullptr);
    effect_ = nullptr;
    incoming_ = nullptr;
    hide();
}

void TabCrossFade::paintEvent(QPaintEvent*) {
    if (outgoing_.isNull()) return;
    QPainter p(this);
    p.setOpacity(1 - progress_);
    p.drawPixmap(QPointF(0, 0), outgoing_);
}

}  // namespace sheets
