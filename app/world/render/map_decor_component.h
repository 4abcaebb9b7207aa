#pragma once

#include <QRectF>
#include <cstdint>
#include <optional>

#include "game2d/position_component.h"
#include "game2d/sprite.h"
#include "world/render/iso_projection.h"

namespace game {

class IsoHuntWorld;

/// One decor object of the map (a tree, a building): drawn only inside the view, and see-through
/// around the local player while the player stands behind it.
class MapDecorComponent : public game2d::PositionComponent, public DepthSortable {
public:
    /// `position` is the object's bottom centre on the screen plane.
    MapDecorComponent(game2d::Sprite sprite, QPointF position, QSizeF size, int objectId);

    const game2d::Sprite& sprite() const { return sprite_; }
    int objectId() const { return objectId_; }
    /// How see-through the decor is around the player now, 0..1.
    double occlusion() const { return occlusion_; }

    double sortY() const override { return position().y(); }
    int depthTieBreak() const override { return objectId_ + 10000; }
    /// The bounding rectangle in the world, computed once (decor does not move).
    QRectF staticRect();
    /// Out of view, decor without children is passed over whole: the canvas's state is not touched.
    void renderTree(game2d::Canvas& canvas) override;

    /// Eases the occlusion toward whether `player` stands behind this decor and overlaps it.
    void updateOcclusion(double dt, const game2d::PositionComponent* player);
    /// Whether the decor overlaps the camera's view now (false without a game).
    bool overlapsView() const;
    /// Set by the world that indexes this decor: out of view, the decor is culled and sees no player.
    void setShown(bool shown);

protected:
    QCoro::Task<> onLoad() override;
    void onMount() override;
    void onRemove() override;
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;
    game2d::PositionComponent& depthComponent() override { return *this; }

private:
    friend class DecorGrid;
    const IsoHuntWorld* world() const;
    IsoHuntWorld* worldForIndex();
    bool inView();

    game2d::Sprite sprite_;
    int objectId_;
    double occlusion_ = 0;
    std::optional<QRectF> staticRect_;
    /// Whether a world's decor index keeps this decor's culled flag in line with the view.
    bool indexed_ = false;
    std::uint64_t gridStamp_ = 0;  // the last grid query that met this decor
};

/// Strict overlap of two rectangles: touching edges do not count.
bool overlapsStrictly(const QRectF& a, const QRectF& b);

}  // namespace game
