#pragma once

#include <cstddef>
#include <vector>

#include "world/render/vfx/combat_effects.h"

namespace vfx {

/// One pooled combat particle; a free record keeps its last values until it is reused.
struct VfxParticle {
    bool alive = false;
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double ay = 0;
    double age = 0;
    double life = 1;
    double startSize = 24;
    double endSize = 24;
    double rot = 0;
    double spin = 0;
    int r = 255;
    int g = 255;
    int b = 255;
    double baseAlpha = 1;
    double fadeInFrac = 0;
    int spriteIndex = 0;
    VfxLayer layer = VfxLayer::foreground;
    VfxAnchor anchor = VfxAnchor::center;
    bool additive = false;

    /// age / life in 0..1; 1 when life is not positive.
    double progress() const;
    /// Opacity now: faded out over the life, faded in over `fadeInFrac`, never negative.
    double alpha() const;
    /// Drawn edge length now.
    double size() const { return startSize + (endSize - startSize) * progress(); }
};

/// The particle records of one system, reused in place: the list only grows, at most to the cap,
/// and the lowest free record is taken first.
class CombatVfxPool {
public:
    static constexpr int kCapacity = 1300;

    /// Starts a particle with the given sprite index and layer; false when the pool is full.
    bool emit(const VfxEmission& e, int spriteIndex, VfxLayer layer);
    /// Ages every live particle by dt (uncapped) and moves those that stay alive.
    void step(double dt);
    /// Frees every record; the records stay for reuse.
    void clear();

    int liveCount() const { return live_; }
    const std::vector<VfxParticle>& particles() const { return particles_; }

private:
    VfxParticle& acquire();

    std::vector<VfxParticle> particles_;
    int live_ = 0;
    /// No record below this index is free (a hint that keeps the scan short under load).
    std::size_t firstFree_ = 0;
};

}  // namespace vfx
