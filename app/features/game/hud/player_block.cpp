#include "features/game/hud/player_block.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "features/game/hud/design/hud_motion.h"
#include "features/game/hud/design/hud_surface.h"

namespace hud {

/// The panel's inside: holds the current form at its own size (clipped while the block is smaller),
/// draws the old look under it while that fades out, and re-measures when the form's content changes.
class PlayerFormStage : public QWidget {
public:
    explicit PlayerFormStage(PlayerBlock& owner) : QWidget(&owner), owner_(owner) {
        // No background of its own, in its still images either.
        setAttribute(Qt::WA_TranslucentBackground);
    }

    QPixmap outgoing;

protected:
    bool event(QEvent* event) override {
        // A child of the form shown or hidden (the experience bar, the auto-attack badge) changes its height.
        if (event->type() == QEvent::LayoutRequest) owner_.retarget();
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override {
        if (outgoing.isNull()) return;
        QPainter p(this);
        p.setOpacity(owner_.outgoingOpacity());
        p.drawPixmap(QPointF(0, 0), outgoing);
    }

private:
    PlayerBlock& owner_;
};

PlayerBlock::PlayerBlock(std::function<void()> onTap, std::function<void()> onResized, QWidget* parent)
    : QWidget(parent),
      onTap_(std::move(onTap)),
      onResized_(std::move(onResized)),
      stage_(new PlayerFormStage(*this)) {
    setObjectName(QStringLiteral("pc-info-block"));
}

PlayerBlock::~PlayerBlock() = default;

void PlayerBlock::setForm(QWidget* form, QMargins padding, QColor accent, bool emphasized) {
    const bool animate = form_ && isVisible() && !size().isEmpty() && !HudMotion::disabled();
    fadeTween_.stop();
    // What is on screen now, half-faded or not, is what fades out.
    QPixmap outgoing = animate ? stage_->grab() : QPixmap();
    finishFade();
    if (form_) {
        // The old form may hold the press being handled: it goes after the event.
        form_->hide();
        form_->deleteLater();
    }
    padding_ = padding;
    if (!surface_) {
        surface_ =
            new HudSurface(stage_, padding, kRadius, HudSurfaceVariant::canvas, accent, emphasized, this);
        surface_->show();
    } else {
        surface_->setPadding(padding);
        surface_->setDecoration(HudSurfaceVariant::canvas, accent, emphasized);
    }
    form_ = form;
    form->setParent(stage_);
    if (animate) {
        fadeIn_ = new QGraphicsOpacityEffect(form);
        form->setGraphicsEffect(fadeIn_);
        stage_->outgoing = std::move(outgoing);
        applyFade(0);
    }
    form->show();
    retarget();
    if (animate)
        fadeTween_.start(
            0, 1, HudMotion::duration(kCrossFadeMs), QEasingCurve::Linear, [this](double t) { applyFade(t); },
            [this] { finishFade(); });
}

void PlayerBlock::setBlockWidth(int width) {
    // The owner lays out again on every step of a size animation; only a new width measures again.
    if (std::max(0, width) == blockWidth_) return;
    blockWidth_ = std::max(0, width);
    retarget();
}

void PlayerBlock::retarget() {
    if (!form_) return;
    const int inner = std::max(0, blockWidth_ - padding_.left() - padding_.right());
    const int formHeight = measureForm(inner);
    // The form keeps its final size; the stage clips it while the block moves toward it.
    form_->setGeometry(0, 0, inner, formHeight);
    const QSize next(blockWidth_, formHeight + padding_.top() + padding_.bottom());
    if (next == target_) return;
    target_ = next;
    const QSize from = size();
    if (!isVisible() || from.isEmpty()) {
        sizeTween_.stop();
        applySize(next);
        return;
    }
    sizeTween_.start(
        0, 1, HudMotion::duration(kResizeMs), QEasingCurve::OutCubic, [this, from, next](double t) {
            const auto lerp = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
            applySize(QSize(lerp(from.width(), next.width()), lerp(from.height(), next.height())));
        });
}

int PlayerBlock::measureForm(int width) {
    // Parts of a form fit themselves to their width (the stat line scales its text down), so the form
    // is given the width and its layouts settled, children first, before it is measured. Measured
    // earlier, it would be measured again a turn later and its size animation restarted.
    form_->ensurePolished();
    form_->setGeometry(0, 0, width, std::max(1, form_->height()));
    const QList<QWidget*> parts = form_->findChildren<QWidget*>();
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        QCoreApplication::sendPostedEvents(*it, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(form_, QEvent::LayoutRequest);
    return std::max(0,
                    form_->hasHeightForWidth() ? form_->heightForWidth(width) : form_->sizeHint().height());
}

void PlayerBlock::applySize(QSize size) {
    const bool changed = size != this->size();
    if (changed) resize(size);
    if (surface_ && surface_->geometry() != rect()) surface_->setGeometry(rect());
    // Only a real change reports: the first step of a size animation repeats the current size, and the
    // owner's layout may start the animation again from inside its report.
    if (changed && onResized_) onResized_();
}

double PlayerBlock::incomingOpacity() const {
    return fade_ >= 1 ? 1.0 : QEasingCurve(QEasingCurve::OutCubic).valueForProgress(fade_);
}

double PlayerBlock::outgoingOpacity() const {
    if (fade_ >= 1 || stage_->outgoing.isNull()) return 0.0;
    return QEasingCurve(QEasingCurve::InCubic).valueForProgress(1 - fade_);
}

void PlayerBlock::applyFade(double progress) {
    fade_ = progress;
    if (fadeIn_) fadeIn_->setOpacity(incomingOpacity());
    stage_->update();
}

void PlayerBlock::finishFade() {
    fade_ = 1;
    stage_->outgoing = QPixmap();
    // At rest the form draws without an offscreen pass.
    if (form_ && fadeIn_ && form_->graphicsEffect() == fadeIn_) form_->setGraphicsEffect(nullptr);
    fadeIn_ = nullptr;
    stage_->update();
}

void PlayerBlock::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

void PlayerBlock::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

}  // namespace hud
