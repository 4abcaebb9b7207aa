/*
 * Cross-fades two sprites in one place. switchTo gives each a temporary effect, a single tween
 * drives both through apply, and finish removes the old sprite and the effects.
 */
#include "features/character/sprite_switcher.h"

#include <QEasingCurve>
#include <QResizeEvent>
#include <algorithm>

#include "features/character/character_base_sprite.h"
#include "features/character/fade_scale_effect.h"

namespace character {

SpriteSwitcher::SpriteSwitcher(CharacterBaseSprite* first, QWidget* parent) : QWidget(parent), current_(first) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    current_->setParent(this);
}

void SpriteSwitcher::resizeEvent(QResizeEvent*) {
    current_->setGeometry(rect());
    if (outgoing_) outgoing_->setGeometry(rect());
}

void SpriteSwitcher::switchTo(CharacterBaseSprite* next) {
    // Without this a third sprite would come in while the first is still leaving, and outgoing_
    // would lose track of it.
    if (outgoing_) finish();  // a swap under way ends at once
    outgoing_ = current_;
    current_ = next;
    current_->setParent(this);
    current_->setGeometry(rect());
    // setParent hides a widget, so it has to be shown again.
    current_->show();
    current_->raise();
    outgoingEffect_ = new FadeScaleEffect(outgoing_);
    outgoing_->setGraphicsEffect(outgoingEffect_);
    incomingEffect_ = new FadeScaleEffect(current_);
    current_->setGraphicsEffect(incomingEffect_);
    // Sets the start state before the first tween step, so the new sprite does not flash at full
    // opacity.
    apply(0);
    tween_.start(0, 1, kSwitchMs, QEasingCurve(QEasingCurve::Linear), [this](double t) { apply(t); },
                 [this] { finish(); });
}

void SpriteSwitcher::apply(double t) {
    progress_ = t;
    if (incomingEffect_) {
        const double in = QEasingCurve(QEasingCurve::OutBack).valueForProgress(t);
        // The curve passes 1 before settling; opacity is capped there, while the scale follows it
        // above full size.
        incomingEffect_->setOpacity(std::min(1.0, in));
        incomingEffect_->setScale(kIncomingScale + (1 - kIncomingScale) * in);
    }
    if (outgoingEffect_) outgoingEffect_->setOpacity(1 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(t));
}

void SpriteSwitcher::finish() {
    // Needed when switchTo ends a swap early, with the tween still running.
    tween_.stop();
    progress_ = 1;
    if (outgoing_) {
        outgoing_->hide();
        outgoing_->deleteLater();
    }
    outgoing_ = nullptr;
    outgoingEffect_ = nullptr;
    current_->setGraphicsEffect(nullptr);  // at rest the sprite draws without an offscreen pass
    incomingEffect_ = nullptr;
}

}  // namespace character
