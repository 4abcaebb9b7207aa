#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/tween.h"

namespace character {

class CharacterBaseSprite;
class FadeScaleEffect;

/// Holds the form's preview sprite and swaps it for another over 320 ms: the old one fades out
/// (easing in) while the new one fades in and grows from 92 % to full size (easing out with a slight
/// overshoot). Under reduced motion the swap is immediate.
class SpriteSwitcher : public QWidget {
public:
    static constexpr int kSwitchMs = 320;
    static constexpr double kIncomingScale = 0.92;

    explicit SpriteSwitcher(CharacterBaseSprite* first, QWidget* parent = nullptr);

    /// Shows `next` in place of the current sprite, which leaves and is deleted when the swap ends.
    void switchTo(CharacterBaseSprite* next);
    CharacterBaseSprite* current() const { return current_; }
    /// The sprite on its way out, none outside a swap.
    CharacterBaseSprite* outgoing() const { return outgoing_; }
    /// The swap's progress from 0 to 1 (1 at rest).
    double progress() const { return progress_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(double t);
    void finish();

    CharacterBaseSprite* current_;
    QPointer<CharacterBaseSprite> outgoing_;
    FadeScaleEffect* incomingEffect_ = nullptr;
    FadeScaleEffect* outgoingEffect_ = nullptr;
    ui::Tween tween_;
    double progress_ = 1;
};

}  // namespace character
