#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

#include "game2d/game.h"
#include "world/render/actor_animation_set.h"

namespace tiled {
struct TiledMap;
struct TileAtlas;
}  // namespace tiled

namespace game {
class IsoHuntWorld;
}

namespace busy {

constexpr int kViewW = 1280;
constexpr int kViewH = 720;
constexpr int kMonsters = 99;
constexpr int kPlayers = 99;
constexpr int kActors = kMonsters + kPlayers;
constexpr double kStep = 1.0 / 60;

/// One moving actor of the zone: its sheet, its name label and whether it is a monster.
struct ActorSpec {
    game::ActorAnimationSet::Ptr sheet;
    QImage label;
    int hp = 100;
};

/// A decor object as placed by the world: image, bottom-centre position and size.
struct DecorSpec {
    QImage image;
    QPointF position;
    QSizeF size;
};

/// A town character: idle frames, where it stands and its name.
struct NpcSpec {
    game::NpcAnimationSet::Ptr sheet;
    QPointF position;
    QImage label;
};

/// A busy zone of the main map: the world loaded from the generated assets with moving actors in
/// the view (99 monsters and 99 players by default; the first half of any count are monsters),
/// 6 town characters, the local player behind a building (so its decor opens), names and HP bars.
/// The same numbers drive the SDL2 reference.
class BusyZone {
public:
    /// Loads the world and the sheets, running the event loop until they are there.
    static std::unique_ptr<BusyZone> load(int actors = kActors);
    ~BusyZone();

    game2d::Game& game() { return *game_; }
    /// Advances one fixed step: actors move, the tree updates.
    void step();
    double time() const { return time_; }

    // The scene's description for a renderer of its own.
    QPointF cameraCentre(double t) const;
    QPointF actorPosition(int i, double t) const;
    QPointF actorVelocity(int i, double t) const;
    const std::vector<ActorSpec>& actors() const { return actors_; }
    bool isMonster(int i) const { return i < int(actors_.size()) / 2 + int(actors_.size()) % 2; }
    const std::vector<DecorSpec>& decor() const { return decor_; }
    const std::vector<NpcSpec>& npcs() const { return npcs_; }
    const tiled::TiledMap& map() const;
    const tiled::TileAtlas& tileAtlas() const;
    QPointF mapPosition() const;
    QPointF playerPosition() const { return playerPosition_; }
    game::ActorAnimationSet::Ptr playerSheet() const { return playerSheet_; }

private:
    BusyZone() = default;

    std::unique_ptr<game2d::Game> game_;
    game::IsoHuntWorld* world_ = nullptr;
    std::vector<ActorSpec> actors_;
    std::vector<DecorSpec> decor_;
    std::vector<NpcSpec> npcs_;
    QPointF centre_;
    QPointF playerPosition_;
    game::ActorAnimationSet::Ptr playerSheet_;
    double time_ = 0;
};

}  // namespace busy
