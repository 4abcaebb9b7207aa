#include <algorithm>

#include "game2d/camera_component.h"
#include "game2d/game.h"
#include "world/iso_hunt_world.h"
#include "world/render/decor_grid.h"
#include "world/render/map_decor_component.h"

namespace game {

void IsoHuntWorld::indexDecor(MapDecorComponent* decor) {
    if (!decorGrid_) decorGrid_ = std::make_unique<DecorGrid>();
    decorGrid_->insert(decor);
    // Until the next cull the decor is what its own look at the view says.
    const bool shown = decor->overlapsView();
    decor->setShown(shown);
    if (shown) decorShown_.push_back(decor);
}

void IsoHuntWorld::unindexDecor(MapDecorComponent* decor) {
    if (decorGrid_) decorGrid_->remove(decor);
    std::erase(decorShown_, decor);
}

void IsoHuntWorld::cullDecor() {
    if (!decorGrid_ || decorGrid_->isEmpty()) return;
    game2d::Game* game = findGame();
    if (!game) return;
    decorGrid_->overlapping(game->camera().visibleWorldRect(), decorInView_);
    // What left the view is culled; what is in view now is shown (again).
    for (MapDecorComponent* d : decorShown_) d->setCulled(true);
    for (MapDecorComponent* d : decorInView_) d->setCulled(false);
    for (MapDecorComponent* d : decorShown_)
        if (d->isCulled()) d->setShown(false);
    for (MapDecorComponent* d : decorInView_) d->setShown(true);
    decorShown_.swap(decorInView_);
}

void IsoHuntWorld::renderTree(game2d::Canvas& canvas) {
    cullDecor();
    game2d::Component::renderTree(canvas);
}

}  // namespace game
