/*
 * Draws one decor sprite and cuts a soft round hole in it where the local player stands behind. On
 * mounting, the decor enters its world's index, which from then on sets its culled flag through
 * setShown; decor under another parent tests the camera itself. Each update eases occlusion_
 * toward 0 or 1, and render turns that value into the depth of the hole.
 */
#include "world/render/map_decor_component.h"

#include <QRadialGradient>
#include <cmath>

#include "game2d/canvas.h"
#include "game2d/game.h"
#include "game2d/sprite_component.h"
#include "world/iso_hunt_world.h"
#include "world/render/tile_bounds_debug_component.h"

namespace game {

namespace {
constexpr double kEaseRate = 9.0;
constexpr double kHoleCentreRise = 0.35;  // of the player's height above its position
constexpr double kHoleRadius = 0.82;      // of the player's height
constexpr double kHoleInner = 0.55;       // of the radius, fully cut
constexpr double kHoleDepth = 0.62;       // alpha cut at full occlusion
}  // namespace

bool overlapsStrictly(const QRectF& a, const QRectF& b) {
    return a.right() > b.left() && b.right() > a.left() && a.bottom() > b.top() && b.bottom() > a.top();
}

MapDecorComponent::MapDecorComponent(game2d::Sprite sprite, QPointF position, QSizeF size, int objectId)
    : sprite_(std::move(sprite)), objectId_(objectId) {
    setPosition(position);
    setSize(size);
    setAnchor(QPointF(0.5, 1.0));
}

const IsoHuntWorld* MapDecorComponent::world() const { return dynamic_cast<const IsoHuntWorld*>(parent()); }

// The first call fixes the rectangle for good, so position, size and anchor must be final by then.
// The grid relies on this to find the same cells on removal.
QRectF MapDecorComponent::staticRect() {
    if (!staticRect_) staticRect_ = toRect();
    return *staticRect_;
}

QCoro::Task<> MapDecorComponent::onLoad() {
    syncDepth();
    co_return;
}

IsoHuntWorld* MapDecorComponent::worldForIndex() { return dynamic_cast<IsoHuntWorld*>(parent()); }

void MapDecorComponent::onMount() {
    if (IsoHuntWorld* w = worldForIndex()) {
        w->indexDecor(this);
        indexed_ = true;
    }
}

void MapDecorComponent::onRemove() {
    if (!indexed_) return;
    indexed_ = false;
    if (IsoHuntWorld* w = worldForIndex()) w->unindexDecor(this);
}

bool MapDecorComponent::overlapsView() const {
    game2d::Game* game = findGame();
    if (!game) return false;
    return overlapsStrictly(game->camera().visibleWorldRect(), const_cast<MapDecorComponent*>(this)->staticRect());
}

void MapDecorComponent::setShown(bool shown) {
    setCulled(!shown);
    if (!shown) occlusion_ = 0;
}

// An indexed decor trusts the culled flag and so skips a camera query on each update and draw.
bool MapDecorComponent::inView() { return indexed_ ? !isCulled() : overlapsView(); }

void MapDecorComponent::update(double dt) {
    if (!inView()) {
        occlusion_ = 0;
        return;
    }
    const IsoHuntWorld* w = world();
    updateOcclusion(dt, w ? w->playerOrNull() : nullptr);
}

void MapDecorComponent::updateOcclusion(double dt, const game2d::PositionComponent* player) {
    if (!player) {
        occlusion_ = 0;
        return;
    }
    // Behind means the player's ground line is higher on the screen than the decor's; the overlap
    // test keeps distant players from opening a hole.
    const bool behind = bottomEdgeSortY(*player) < position().y() && overlapsStrictly(player->toRect(), toRect());
    const double target = behind ? 1.0 : 0.0;
    // The exponential step makes the easing independent of frame rate: with dt 0.1 it covers 1 -
    // e^-0.9, about 59% of what remains.
    occlusion_ += (target - occlusion_) * (1.0 - std::exp(-kEaseRate * dt));
}

void MapDecorComponent::renderTree(game2d::Canvas& canvas) {
    // Decor with children goes on to the base walk even out of view, which is why render repeats
    // the check.
    if (children().empty() && !inView()) return;
    Component::renderTree(canvas);
}

void MapDecorComponent::render(game2d::Canvas& canvas) {
    if (!inView()) return;
    const QRectF local(QPointF(0, 0), size());
    const IsoHuntWorld* w = world();
    const game2d::PositionComponent* player = w ? w->playerOrNull() : nullptr;
    if (occlusion_ > 0.01 && player) {
        // The cut must happen in a layer of its own, or it would also erase the ground already
        // drawn beneath the sprite.
        canvas.saveLayer(local);
        game2d::renderSpriteWithOverlay(canvas, *this, sprite_, local);
        const double h = player->size().height();
        // Moves the player into local coordinates, whose origin is the box's top left while
        // position() is its bottom centre. A 100 x 200 decor at (300, 400) with the player at
        // (310, 380) gives (60, 180).
        const QPointF q = player->position() - position() + QPointF(size().width() / 2, size().height());
        QRadialGradient hole(QPointF(q.x(), q.y() - kHoleCentreRise * h), kHoleRadius * h);
        // Only the alpha matters to DestinationOut; at full occlusion it is 158 of 255.
        const QColor cut(0, 0, 0, static_cast<int>(std::lround(255 * kHoleDepth * occlusion_)));
        hole.setColorAt(0, cut);
        hole.setColorAt(kHoleInner, cut);
        hole.setColorAt(1, QColor(0, 0, 0, 0));
        // Beyond its radius the hole cuts nothing: only the square around it is filled.
        const double r = kHoleRadius * h;
        const QRectF around(hole.center() - QPointF(r, r), QSizeF(2 * r, 2 * r));
        canvas.fillRect(local.intersected(around), QBrush(hole), game2d::BlendMode::DestinationOut);
        canvas.restoreLayer();
    } else {
        game2d::renderSpriteWithOverlay(canvas, *this, sprite_, local);
    }
    if (w && w->debugBounds())
        renderMapLineBounds(canvas, QPointF(0.5, 1.0), QColor::fromRgba(0xFFFFEE33), size(), QStringLiteral("OBJ"),
                            screenToWorld(position()));
}

}  // namespace game
