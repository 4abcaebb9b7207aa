#pragma once

#include <QPainter>

namespace game2d {

/// How drawn pixels combine with what is already on the canvas.
enum class BlendMode {
    Normal,          ///< source over
    Additive,        ///< plus: colours add up, for glows and particles
    Multiply,
    SoftLight,
    DestinationOut,  ///< cuts the source's alpha out of the destination (holes in a layer)
};

QPainter::CompositionMode compositionModeFor(BlendMode mode);

}  // namespace game2d
