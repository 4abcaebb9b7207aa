/*
 * Shows a damage number that drifts up, fades and removes itself, with size and colour fixed at
 * construction by the damage tier. The effects set up in onLoad() move and remove it, and update()
 * fades it in coarse steps. Mounting and removal keep a counter shared with other pop-ups correct.
 */
#include "world/render/vfx/damage_popup_component.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game2d/effects.h"

namespace vfx {

namespace {

constexpr std::array<std::array<int, 3>, 3> kTierColours = {{{255, 102, 102}, {255, 170, 68}, {255, 221, 51}}};
constexpr std::array<double, 3> kTierFontSizes = {15, 20, 26};

}  // namespace

// One generator serves all pop-ups and is seeded on first use. Drawing from it is not
// synchronised, so pop-ups have to be constructed on one thread.
std::mt19937& DamagePopupComponent::random() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

int DamagePopupComponent::tierFor(int damage, int referenceHp) {
    if (referenceHp <= 0) return 0;
    // The cast avoids integer division, which would give 0 for hits below the reference. Of 1000
    // hit points, 50 is exactly 0.05 and gives tier 1, while 120 gives tier 2.
    const double share = double(damage) / referenceHp;
    if (share >= 0.12) return 2;
    if (share >= 0.05) return 1;
    return 0;
}

DamagePopupComponent::DamagePopupComponent(int damage, int referenceHp, QPointF position,
                                           std::shared_ptr<int> liveCount)
    : damage_(damage), tier_(tierFor(damage, referenceHp)), liveCount_(std::move(liveCount)) {
    const double r = std::uniform_real_distribution<double>(0.0, 1.0)(random());
    // Shifts the number by -15 to 15 sideways, so that several hits on one target do not cover
    // each other.
    setPosition(QPointF(position.x() + (r * 30 - 15), position.y()));
    setAnchor(QPointF(0.5, 1));
}

QCoro::Task<> DamagePopupComponent::onLoad() {
    applyStyle(1);
    using game2d::EffectController;
    add(std::make_unique<game2d::MoveByEffect>(QPointF(0, -kRise), EffectController({.duration = kLife})));
    add(std::make_unique<game2d::RemoveEffect>(kLife));
    if (tier_ == 2)
        add(game2d::ScaleEffect::by(QPointF(0.3, 0.3),
                                    EffectController({.duration = 0.12, .reverseDuration = 0.12})));
    co_return;
}

void DamagePopupComponent::onMount() {
    if (liveCount_) ++*liveCount_;
    counted_ = true;
}

void DamagePopupComponent::onRemove() {
    // counted_ lets the count drop once per mount, although this runs again from the destructor
    // after a normal removal.
    if (counted_ && liveCount_) --*liveCount_;
    counted_ = false;
}

// A pop-up destroyed with its parent never sees its own removal; it still leaves the count.
DamagePopupComponent::~DamagePopupComponent() { onRemove(); }

void DamagePopupComponent::update(double dt) {
    elapsed_ += dt;
    applyStyle(1 - std::clamp(elapsed_ / kLife, 0.0, 1.0));
}

void DamagePopupComponent::applyStyle(double opacity) {
    // Opacity 0.5 gives step 6 and an alpha of 128. Over a life of 0.8 s a step lasts about 0.07
    // s, so most frames return below without touching the text. The initial -1 matches no step,
    // which lets the first call through to set the style and text.
    const int step = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 12));
    if (step == lastStep_) return;
    lastStep_ = step;
    const int alpha = std::clamp(int(std::lround(step / 12.0 * 255)), 0, 255);
    const auto& rgb = kTierColours[std::size_t(tier_)];
    game2d::TextStyle style;
    style.color = QColor(rgb[0], rgb[1], rgb[2], alpha);
    style.fontSize = kTierFontSizes[std::size_t(tier_)];
    style.weight = 700;
    style.shadows = {{QColor(0, 0, 0, int(std::lround(alpha * 0.8))), QPointF(), 3}};
    setStyle(style);
    setText(QStringLiteral("-%1").arg(damage_));
}

}  // namespace vfx
