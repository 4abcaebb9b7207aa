#pragma once

#include "world/render/vfx/combat_effects.h"

namespace vfx {

enum class CinematicVfxAnchor { center, bottomCenter };

/// One pooled large sprite: eased size, fades by fractions of its life, a two-wave flicker and a
/// small positional jitter, both keyed by a per-item phase.
struct CinematicVfxItem {
    bool alive = false;
    double x = 0;
    double y = 0;
    int spriteIndex = 0;
    double startSize = 0;
    double endSize = 0;
    double life = 0;
    double age = 0;
    double rot = 0;
    double alpha = 1;
    double fadeIn = 0;
    double fadeOut = 0;
    double flicker = 0;
    double flickerSpeed = 0;
    double jitterPx = 0;
    double phase = 0;
    CinematicVfxAnchor anchor = CinematicVfxAnchor::center;
    CinematicVfxLayer layer = CinematicVfxLayer::front;

    /// age / life in 0..1; 1 when life is not positive.
    double progress() const;
    /// Opacity now, after fades and flicker, in 0..1.
    double currentAlpha() const;
    /// Drawn edge length now, along the smoothstep of the progress.
    double size() const;
    /// Offset of the jitter now.
    double jitterX() const;
    double jitterY() const;
};

}  // namespace vfx
