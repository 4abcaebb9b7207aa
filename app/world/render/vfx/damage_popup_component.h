#pragma once

#include <QPointF>
#include <memory>
#include <random>

#include "game2d/text_component.h"

namespace vfx {

/// "-37" rising over whoever lost hit points: three sizes and colours by the share of the hit,
/// opacity in twelfths (the text is rebuilt only when the step changes), a quick squash for heavy hits.
class DamagePopupComponent : public game2d::TextComponent {
public:
    static constexpr double kLife = 0.8;
    static constexpr double kRise = 30;

    /// `referenceHp` is the maximum hit points of whoever was hit; `liveCount`, when given, is the
    /// game's count of live damage pop-ups, raised while this one is mounted (shared, so that a pop-up
    /// that goes with its parent or with the whole game still lowers it safely).
    DamagePopupComponent(int damage, int referenceHp, QPointF position, std::shared_ptr<int> liveCount = {});
    ~DamagePopupComponent() override;

    /// 2 for at least 12 % of the reference, 1 for at least 5 %, else 0 (also without a reference).
    static int tierFor(int damage, int referenceHp);
    int damage() const { return damage_; }
    int tier() const { return tier_; }
    double elapsed() const { return elapsed_; }
    /// The opacity step (0..12) last applied, -1 before the first.
    int opacityStep() const { return lastStep_; }

protected:
    QCoro::Task<> onLoad() override;
    void onMount() override;
    void onRemove() override;
    void update(double dt) override;

private:
    void applyStyle(double opacity);
    static std::mt19937& random();

    int damage_;
    int tier_;
    std::shared_ptr<int> liveCount_;
    bool counted_ = false;
    double elapsed_ = 0;
    int lastStep_ = -1;
};

}  // namespace vfx
