#pragma once

#include <QColor>
#include <QWidget>

#include "ui/tween.h"

namespace base {
class Clock;
}

namespace hud {

/// One buff of the player as its icon in a rounded square; with fewer than 16 seconds left it is
/// drawn urgent, and from 15 seconds it blinks once a second (not under reduced motion).
class PartyBuffChip : public QWidget {
public:
    PartyBuffChip(char16_t icon, QColor color, int secondsLeft, const base::Clock& clock, QWidget* parent = nullptr);

    void setSecondsLeft(int seconds);
    int secondsLeft() const { return seconds_; }
    bool urgent() const { return seconds_ < 16; }
    bool blinking() const { return blinking_; }
    /// The opacity the chip is drawn at now.
    double drawnOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncBlink();
    void runBlink(double from, double to);

    char16_t icon_;
    QColor color_;
    int seconds_;
    const base::Clock& clock_;
    bool blinking_ = false;
    double blink_ = 0;
    ui::Tween tween_;
};

}  // namespace hud
