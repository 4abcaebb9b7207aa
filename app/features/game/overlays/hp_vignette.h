#pragma once

#include <QWidget>

#include "base/subscription.h"
#include "ui/pulse.h"

namespace game {
class IsoHuntGame;
}

namespace game_overlays {

/// Reddens the edges of the game area while the own hit points are below 30 % of the maximum, beating
/// slowly. It fills its parent, never takes pointer input and repaints on the pulse only while shown.
class HpVignette : public QWidget {
public:
    static constexpr int kPulseHalfMs = 850;

    explicit HpVignette(game::IsoHuntGame& game, QWidget* parent = nullptr);

    /// 0 at 30 % and above, rising linearly to 1 at 10 % and below; 0 while the maximum is below 1.
    static double intensityFor(int hp, int maxHp);
    /// The edge alpha at pulse value `v`: between 0.62 i (1 - 0.4 i) and 0.62 i.
    static double edgeAlphaFor(double intensity, double v);

    double intensity() const { return intensity_; }
    /// The edge alpha painted now (0 while nothing shows).
    double edgeAlpha() const;
    const ui::Pulse& pulse() const { return pulse_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    game::IsoHuntGame& game_;
    double intensity_ = 0;
    ui::Pulse pulse_{kPulseHalfMs};
    base::Subscription hpSubscription_;
    base::Subscription maxHpSubscription_;
};

}  // namespace game_overlays
