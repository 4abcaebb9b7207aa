/*
 * Turns a shared item list into one sprite batch per frame for a single layer. render() has
 * fillBatch() rebuild the batch for the current view, then draws it in one call. Ground sprites
 * are flattened by a vertical canvas scale of one half, which fillBatch() offsets in their
 * positions, so both methods must use the same factor.
 */
#include "world/render/vfx/cinematic_skill_vfx_renderer.h"

#include <algorithm>
#include <cmath>

#include "game2d/canvas.h"
#include "world/render/vfx/cinematic_skill_vfx_atlas.h"
#include "world/render/vfx/combat_vfx_renderer.h"

namespace vfx {

namespace {

// Anchors are in pixels of the full 512 cell; the bottom one sits 16 pixels above the cell's lower
// edge.
constexpr QPointF kCinematicCenterAnchor(256, 256);
constexpr QPointF kCinematicBottomAnchor(256, 496);
constexpr double kCinematicInvisibleAlpha = 0.003;

int priorityFor(CinematicVfxLayer layer) {
    switch (layer) {
        case CinematicVfxLayer::ground: return CinematicSkillVfxRenderer::kGroundPriority;
        case CinematicVfxLayer::back: return CinematicSkillVfxRenderer::kBackPriority;
        case CinematicVfxLayer::front: break;
    }
    return CinematicSkillVfxRenderer::kFrontPriority;
}

}  // namespace

CinematicSkillVfxRenderer::CinematicSkillVfxRenderer(
    const CinematicSkillVfxAtlas& atlas, std::shared_ptr<const std::vector<CinematicVfxItem>> items,
    CinematicVfxLayer layer)
    : items_(std::move(items)), layer_(layer), places_(atlas.places()), batch_(atlas.image()) {
    setPriority(priorityFor(layer));
}

void CinematicSkillVfxRenderer::fillBatch(const QRectF& visible) {
    batch_.clear();
    const bool ground = layer_ == CinematicVfxLayer::ground;
    for (const CinematicVfxItem& item : *items_) {
        if (!item.alive || item.layer != layer_) continue;
        const double size = item.size();
        // The view is widened by a full sprite size on each side, because an unrotated
        // bottom-anchored sprite reaches 496/512 of its size above its position.
        if (item.x < visible.left() - size || item.x > visible.right() + size || item.y < visible.top() - size ||
            item.y > visible.bottom() + size)
            continue;
        const double alpha = item.currentAlpha();
        if (alpha <= kCinematicInvisibleAlpha) continue;
        const double x = item.x + item.jitterX();
        const double y = item.y + item.jitterY();
        // The index is checked before it is used on the fixed-size array of places.
        if (item.spriteIndex < 0 || item.spriteIndex >= CinematicSkillVfxAtlas::kSpriteCount) continue;
        const CinematicSkillVfxAtlas::SpritePlace& place = places_[std::size_t(item.spriteIndex)];
        if (place.source.isEmpty()) continue;
        // The anchor is a point of the whole cell; the kept rectangle starts further in.
        const QPointF anchor = (item.anchor == CinematicVfxAnchor::bottomCenter ? kCinematicBottomAnchor
                                                                                : kCinematicCenterAnchor) -
                               place.inCell;
        // A size of 256 scales by 0.5, and with inCell (100, 40) the bottom anchor (256, 496)
        // becomes (156, 456). A ground item at y 300 is stored at 600, which the halved canvas
        // brings back to 300: the sprite is squashed but its position holds.
        batch_.add(place.source,
                   game2d::SpriteTransform::make(size / CinematicSkillVfxAtlas::kCell, item.rot, anchor,
                                                 QPointF(x, ground ? y / 0.5 : y)),
                   QColor(255, 255, 255, std::clamp(int(std::lround(alpha * 255)), 0, 255)));
    }
}

void CinematicSkillVfxRenderer::render(game2d::Canvas& canvas) {
    if (isRemoving()) return;
    fillBatch(visibleWorldRectOf(*this));
    if (batch_.isEmpty()) return;
    const bool ground = layer_ == CinematicVfxLayer::ground;
    if (ground) {
        // The save is paired with the restore below, so the squash does not leak into whatever is
        // drawn next.
        canvas.save();
        canvas.scale(1, 0.5);
    }
    canvas.drawBatch(batch_, game2d::BlendMode::Normal);
    if (ground) canvas.restore();
}

}  // namespace vfx
