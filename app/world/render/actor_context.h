#pragma once

#include <QPointF>
#include <cstdint>
#include <functional>
#include <optional>

#include "l10n/localized_text.h"
#include "protocol/snapshot.h"
#include "services/settings/overhead_settings.h"
#include "world/render/actor_animation_set.h"
#include "world/render/archetype_kind.h"

namespace game2d {
class PositionComponent;
}

namespace game {

class SnapshotInterpolator;

/// What monster and remote-player components read from the game they live in. The game object
/// fills it when it builds the world; every hook is optional so that a test can drive actors alone.
struct ActorContext {
    /// The snapshot buffer the actors sample (none: nothing is ever sampled).
    SnapshotInterpolator* interpolator = nullptr;
    /// The own character's interpolated state of this step.
    std::function<std::optional<zone::EntityState>()> selfState;
    std::function<bool()> lowSpec;
    std::function<game_settings::OverheadSettings()> overhead;
    /// The game's read-only dungeon flag (monsters are dimmed while it is on).
    std::function<bool()> dungeonReadOnly;
    /// The display language of the game's texts; none while the game has no localisation.
    std::function<std::optional<l10n::Lang>()> language;
    /// The active map's level gate (below 1: none).
    std::function<int()> mapLevelGate;
    /// Number of damage pop-ups alive in the game.
    std::function<int()> liveDamagePopups;
    /// Adds a rising damage number as a child of `owner` at `local`.
    std::function<void(game2d::PositionComponent& owner, QPointF local, int damage, int maxHp)> spawnDamagePopup;
    /// Asks the game for a monster attack ring at a world-space screen position, in an RGB colour.
    std::function<void(QPointF position, int red, int green, int blue)> spawnMobAttackRing;
    /// The session id of the remote player the game has selected, and the operation that clears it.
    std::function<std::optional<std::uint64_t>()> selectedRemotePcSid;
    std::function<void()> clearSelectedPc;
    /// Raised once for every remote player that appears (the companion's nearby-player narration).
    std::function<void()> onNearbyPlayer;
    /// Sheet loaders of the world's caches; the atlas loaders when absent.
    std::function<QCoro::Task<ActorAnimationSet::Ptr>(ArchetypeKind archetype, bool boss)> loadMobSheet;
    std::function<QCoro::Task<ActorAnimationSet::Ptr>(QString kind)> loadActorSheet;

    bool isLowSpec() const { return lowSpec && lowSpec(); }
    game_settings::OverheadSettings overheadSettings() const { return overhead ? overhead() : game_settings::OverheadSettings{}; }
    std::optional<zone::EntityState> self() const { return selfState ? selfState() : std::nullopt; }
};

}  // namespace game
