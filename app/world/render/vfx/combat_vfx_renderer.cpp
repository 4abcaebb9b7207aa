/*
 * Turns the live particles of one layer into two sprite batches each frame and hands them to the
 * canvas. render() gets the camera's visible rectangle, fillBatches() filters the shared pool by
 * layer, opacity and position, and the blending flag picks the batch. The pool is only read here;
 * ageing and freeing happen elsewhere.
 */
#include "world/render/vfx/combat_vfx_renderer.h"

#include <algorithm>
#include <cmath>

#include "game2d/canvas.h"
#include "game2d/game.h"
#include "world/render/vfx/vfx_atlas.h"

namespace vfx {

namespace {

constexpr QPointF kCenterAnchor(64, 64);
constexpr QPointF kBottomCenterAnchor(64, 120);
constexpr double kInvisibleAlpha = 0.003;

bool outside(const QRectF& visible, double x, double y, double grow) {
    return x < visible.left() - grow || x > visible.right() + grow || y < visible.top() - grow ||
           y > visible.bottom() + grow;
}

}  // namespace

QRectF visibleWorldRectOf(const game2d::Component& component) {
    game2d::Game* game = component.findGame();
    return game ? game->camera().visibleWorldRect() : QRectF();
}

CombatVfxRenderer::CombatVfxRenderer(const QImage& atlas, std::shared_ptr<const CombatVfxPool> pool,
                                     VfxLayer layer)
    : pool_(std::move(pool)), layer_(layer), normal_(atlas), additive_(atlas) {
    setPriority(layer == VfxLayer::ground ? kGroundPriority : kForegroundPriority);
}

void CombatVfxRenderer::fillBatches(const QRectF& visible) {
    normal_.clear();
    additive_.clear();
    const bool ground = layer_ == VfxLayer::ground;
    for (const VfxParticle& p : pool_->particles()) {
        if (!p.alive || p.layer != layer_) continue;
        const double alpha = p.alpha();
        // 0.003 of 255 is about 0.77, so what is skipped would have had an alpha byte of 0 or 1.
        if (alpha <= kInvisibleAlpha) continue;
        const double size = p.size();
        // A sprite reaches beyond its position, so the full edge length serves as margin. The test
        // uses the unscaled p.y because `visible` is in world pixels, also for the ground layer.
        if (outside(visible, p.x, p.y, size)) continue;
        // The ground layer is drawn squashed to half height, so its offset is doubled.
        const QPointF offset(p.x, ground ? p.y / 0.5 : p.y);
        const QPointF anchor = p.anchor == VfxAnchor::bottomCenter ? kBottomCenterAnchor : kCenterAnchor;
        // The size and alpha are both taken from the particle's progress at this moment, so
        // nothing is cached between frames.
        const int alphaByte = std::clamp(int(std::lround(alpha * 255)), 0, 255);
        (p.additive ? additive_ : normal_)
            .add(VfxAtlas::cellRect(p.spriteIndex),
                 game2d::SpriteTransform::make(size / VfxAtlas::kCell, p.rot, anchor, offset),
                 QColor(p.r, p.g, p.b, alphaByte));
    }
}

void CombatVfxRenderer::render(game2d::Canvas& canvas) {
    if (isRemoving()) return;
    fillBatches(visibleWorldRectOf(*this));
    if (normal_.isEmpty() && additive_.isEmpty()) return;
    const bool ground = layer_ == VfxLayer::ground;
    if (ground) {
        canvas.save();
        canvas.scale(1, 0.5);
    }
    // Additive sprites go second so that they brighten the normal ones beneath them, whatever
    // their order in the pool.
    canvas.drawBatch(normal_, game2d::BlendMode::Normal);
    canvas.drawBatch(additive_, game2d::BlendMode::Additive);
    if (ground) canvas.restore();
}

}  // namespace vfx
