/*
 * Draws a frame scaled about a fixed pivot, so that the feet stay in place whatever the scale.
 */
#include "world/render/scaled_actor_visual.h"

#include "game2d/canvas.h"

namespace game {

void ScaledActorVisual::renderScaledSprite(game2d::Canvas& canvas,
                                           const std::function<void(game2d::Canvas&)>& drawFrame) const {
    if (actorScale == 1.0) {
        drawFrame(canvas);
        return;
    }
    canvas.save();
    // Transforms apply to the drawing in reverse order of these calls. At scale 2 the point (64,
    // 98.8), 10 above the pivot, lands at (64, 88.8), 20 above it.
    canvas.translate(QPointF(kPivotX, kPivotY));
    canvas.scale(actorScale, actorScale);
    canvas.translate(QPointF(-kPivotX, -kPivotY));
    drawFrame(canvas);
    canvas.restore();
}

}  // namespace game
