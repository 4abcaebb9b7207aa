/*
 * Stores particle records in one growing list and recycles dead ones in place. An emission takes a
 * record from acquire(); step() then ages and moves it until its life runs out and the record
 * becomes free again. The alive flags, live_ and firstFree_ describe the same state, so code that
 * changes a flag must update the other two.
 */
#include "world/render/vfx/combat_vfx_pool.h"

#include <algorithm>

namespace vfx {

double VfxParticle::progress() const {
    if (life <= 0) return 1;
    return std::clamp(age / life, 0.0, 1.0);
}

double VfxParticle::alpha() const {
    const double p = progress();
    double a = baseAlpha * (1 - p);
    // With baseAlpha 1, fadeInFrac 0.2 and progress 0.1, the fade-out gives 0.9 and this factor
    // halves it to 0.45.
    if (fadeInFrac > 0 && p < fadeInFrac) a *= p / fadeInFrac;
    return std::max(a, 0.0);
}

bool CombatVfxPool::emit(const VfxEmission& e, int spriteIndex, VfxLayer layer) {
    // Must come before acquire(): below the cap, either a free record exists or the list is still
    // shorter than the cap.
    if (live_ >= kCapacity) return false;
    VfxParticle& p = acquire();
    p.alive = true;
    p.x = e.x;
    p.y = e.y;
    p.vx = e.vx;
    p.vy = e.vy;
    p.ay = e.ay;
    p.age = 0;
    p.life = e.life > 0 ? e.life : 0.0001;
    p.startSize = e.startSize;
    p.endSize = e.endSize;
    p.rot = e.rot;
    p.spin = e.spin;
    p.r = e.r;
    p.g = e.g;
    p.b = e.b;
    p.baseAlpha = e.baseAlpha;
    p.fadeInFrac = e.fadeInFrac;
    p.spriteIndex = spriteIndex;
    p.layer = layer;
    p.anchor = e.anchor;
    p.additive = e.additive;
    ++live_;
    return true;
}

VfxParticle& CombatVfxPool::acquire() {
    for (std::size_t i = firstFree_; i < particles_.size(); ++i) {
        if (!particles_[i].alive) {
            firstFree_ = i + 1;
            return particles_[i];
        }
    }
    particles_.emplace_back();
    firstFree_ = particles_.size();
    return particles_.back();
}

void CombatVfxPool::step(double dt) {
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        VfxParticle& p = particles_[i];
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            --live_;
            firstFree_ = std::min(firstFree_, i);
            continue;
        }
        // Velocity changes before position, so the new speed already counts in this step; swapping
        // them alters the paths.
        p.vy += p.ay * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.rot += p.spin * dt;
    }
}

void CombatVfxPool::clear() {
    for (auto& p : particles_) p.alive = false;
    live_ = 0;
    firstFree_ = 0;
}

}  // namespace vfx
