#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/subscription.h"
#include "game2d/component.h"
#include "game_data/character.h"
#include "world/render/actor_animation_set.h"
#include "world/render/actor_context.h"
#include "world/render/archetype_kind.h"
#include "world/render/ordered_table.h"
#include "world/render/pending_animation_set.h"

namespace game2d {
class ImageCache;
class PositionComponent;
class TimerComponent;
}  // namespace game2d
namespace tiled {
struct TiledMap;
struct TileAtlas;
class TileAtlasPacker;
}  // namespace tiled

namespace game {

class IsoHuntWorld;
class DecorGrid;
class MapDecorComponent;
class SnapshotInterpolator;
class MobComponent;
class RemotePlayerComponent;
class TownNpcComponent;

/// What the world needs from the game object that owns it. Every hook is optional, so that a test
/// can load a world on its own.
struct IsoHuntWorldDeps {
    character::CharacterGender gender = character::CharacterGender::male;
    /// Source of the sheets' last-use times; the machine's clock when none is given.
    const base::Clock* clock = nullptr;
    /// The snapshot buffer that the world's actors sample.
    SnapshotInterpolator* interpolator = nullptr;
    /// The game's bounds-overlay switch.
    std::function<bool()> debugBounds;
    /// Creates the local player's component with its sheet and the word "female" or "male".
    std::function<std::unique_ptr<game2d::PositionComponent>(ActorAnimationSet::Ptr sheet, const QString& genderWord)>
        makePlayer;
    /// Adds what follows the player in the load: the path preview, the walkable grid, the zone's
    /// particles and tint, and the effect systems.
    std::function<QCoro::Task<>(IsoHuntWorld&)> loadScene;
    /// Adds the camera's lead target and makes the camera follow it.
    std::function<QCoro::Task<>(IsoHuntWorld&)> attachCamera;
    /// Marks the player as driven by the server.
    std::function<void()> startServerDriven;
    /// The local player's current sheet key (it changes with the appearance); else the loaded one.
    std::function<QString()> localPlayerSheetKey;
    /// The game's own image cache, from which released sheets are dropped too.
    game2d::ImageCache* gameImages = nullptr;
    /// What the monster and remote-player components read from the game.
    ActorContext actors;
};

/// The world of the hunt scene: the zone's tiled map with its decor, the actors and the sheet caches.
/// Loads the main map, the player and the fallback sheets, then keeps the actors in step with the
/// snapshots and the sheet caches within their budgets.
class IsoHuntWorld : public game2d::Component {
public:
    explicit IsoHuntWorld(IsoHuntWorldDeps deps = {});
    ~IsoHuntWorld() override;

    const IsoHuntWorldDeps& deps() const { return deps_; }
    /// The game's bounds-overlay switch (off without a game).
    bool debugBounds() const { return deps_.debugBounds && deps_.debugBounds(); }
    /// Microseconds of the world's clock, for the sheets' last-use times.
    std::int64_t nowUs() const;

    // ---- Map and load ------------------------------------------------------------------------

    /// Id of the map shown ("virnak_2km" after a load); process-wide.
    static QString shownMapId();
    /// Asset path of a map id's Tiled file.
    static QString tmxFileFor(const QString& mapId);
    /// Unloads the current map and loads `mapId`; nothing when it is already shown.
    QCoro::Task<> switchMapTo(QString mapId);
    /// Parses the main map and packs its atlas and decor images ahead of entry. Never fails.
    static QCoro::Task<> prewarmMapAtlas();
    /// How many prewarms have started and not yet ended (it waits for decodes on worker threads).
    static int prewarmsInFlight();
    /// The local player's component once loaded.
    game2d::PositionComponent* playerOrNull() const { return playerLoaded_ ? player_ : nullptr; }
    bool playerLoaded() const { return playerLoaded_; }
    /// The sheet the player was loaded with.
    const ActorAnimationSet::Ptr& playerSheet() const { return playerSheet_; }
    /// Bytes of every packed tile atlas held by the packer's cache.
    static qint64 debugTiledAtlasBytes();
    /// (bytes, count) of the decor images decoded so far.
    static std::pair<qint64, int> debugDecorCacheBytes();
    /// The process-wide decor image cache (assets/render/map/).
    static game2d::ImageCache& decorImages();
    /// The one-map cache: the last parsed map and its path.
    static std::shared_ptr<const tiled::TiledMap> cachedMap();
    static QString cachedMapPath();
    /// The process-wide tile-atlas packer and its cache.
    static tiled::TileAtlasPacker& tileAtlasPacker();
    /// The sheet keys that the live world holds, for the entry scene's lease; empty without a world.
    static std::function<std::vector<QString>()>& liveSheetKeysHook();
    /// Forgets the process-wide map state, as at start-up (tests only).
    static void resetMapStateForTesting();

    // ---- Sheet caches (budgets below, resolution and sync in the sync part) -------------------

    OrderedTable<MobAnimKey, ActorAnimationSet::Ptr> mobAnims;
    QHash<MobAnimKey, PendingAnimationSetPtr> mobAnimLoads;
    QHash<MobAnimKey, std::int64_t> mobAnimLastUsed;
    int mobSheetsEvicted = 0;
    ActorAnimationSet::Ptr _fallbackMobAnim;

    OrderedTable<int, ActorAnimationSet::Ptr> pcAnims;
    QHash<int, PendingAnimationSetPtr> pcAnimLoads;
    QHash<int, std::int64_t> pcAnimLastUsed;
    int pcSheetsEvicted = 0;
    ActorAnimationSet::Ptr _fallbackPcAnim;

    QHash<int, NpcAnimationSet::Ptr> npcAnims;
    std::set<int> npcAnimLoading;

    /// Live actor components by id, in the order they appeared; the tree owns them.
    OrderedTable<int, MobComponent*> mobs;
    OrderedTable<std::uint64_t, RemotePlayerComponent*> remotePcs;
    OrderedTable<int, TownNpcComponent*> townNpcs;

    // ---- Sheet budgets -----------------------------------------------------------------------

    /// One eviction pass over the remote-player sheets: the idle sheets outside the keep window or the
    /// budget, every idle one with `force`. A sheet counts as idle once no actor near the view draws
    /// it; the far actors that drew a released sheet go back to the fallback.
    void _evictUnusedPcAnims(bool force = false);
    void _evictUnusedMobAnims(bool force = false);
    /// The periodic pass: monster sheets, then player sheets, then the pages no sheet holds, and the
    /// heap's free pages go back to the system.
    void _evictIdleSheets();
    /// Releases every idle sheet at once (memory pressure): monsters first, then players.
    void emergencyReleaseSprites();
    /// The sheet keys held: every monster sheet, every player sheet, then the local player's sheet.
    std::vector<QString> _liveSheetKeys() const;

    // ---- Entity sync, sheet resolution and separation (iso_hunt_world_sync.cpp) ---------------

    /// Updates the tree, then pushes overlapping remote players apart.
    void updateTree(double dt) override;
    PendingAnimationSetPtr resolveMobAnim(ArchetypeKind archetype, bool boss);
    PendingAnimationSetPtr resolvePcAnim(int appearanceCode);
    RemotePlayerComponent* remotePcById(std::uint64_t sessionId) const;
    MobComponent* mobById(int mobId) const;
    RemotePlayerComponent* remotePcAt(QPointF point) const;
    TownNpcComponent* npcAt(QPointF point) const;
    void setRemotePcSelected(std::uint64_t sessionId, bool selected);
    static std::vector<QPointF> computeSeparationOffsets(const std::vector<QPointF>& positions,
                                                         const std::vector<std::int64_t>& ids, double spacing);
    /// Separation distance in screen pixels (the zone's welcome may replace it); process-wide.
    static double& activeSepSpacingPx();
    /// Brings the actor tables in line with the interpolator's active ids (every 0.5 s).
    void _syncWorldEntities();
    /// Once loaded, the first sync runs at the first frame that finds a snapshot in the interpolator.
    void _syncFirstActors();
    bool firstSyncPending() const { return firstSyncPending_; }
    void _syncMobs();
    void _syncRemotePlayers();
    void _syncNpcs();
    /// Starts loading a town character's sheet unless it is loaded, loading, unknown or without an atlas.
    void _ensureNpcAnim(int catalogId);
    /// Sets the separation targets of the remote players (after every tree update).
    void _applyVisualSeparation();
    /// The sheet keys that the monsters near the view want now.
    std::vector<MobAnimKey> _mobKeysInUse() const;
    /// Where actors keep their sheets: the camera's view grown by kSheetViewMargin of its size and by
    /// kActorReachPx on every side; none (everywhere) without a game or before the view has a size.
    std::optional<QRectF> _sheetRange() const;
    /// Whether a monster is inside the sheet range (always without one).
    bool _mobNearView(const MobComponent& mob, const std::optional<QRectF>& range) const;
    /// Sends every monster drawing the sheet of `key` back to the fallback sheet until it comes near.
    void _parkMobSheets(const MobAnimKey& key);
    /// Whether a remote player is inside the sheet range (always without one).
    bool _pcNearView(const RemotePlayerComponent& pc, const std::optional<QRectF>& range) const;
    /// Sends every remote player drawing the sheet of `appearanceCode` back to the fallback sheet until
    /// it comes near.
    void _parkPcSheets(int appearanceCode);
    static constexpr double kSheetViewMargin = 0.25;
    /// How far an actor's figure reaches from its feet, in screen pixels (a 128 x 128 box).
    static constexpr double kActorReachPx = 128;
    /// Asks for the sheets of the parked actors that came within the sheet range.
    void _wantParkedSheetsNearView();
    /// Releases the decoded sheet pages that no sheet of this world holds (left by an earlier world).
    void _releaseOrphanPages();
    /// The appearance codes that the remote players near the view want or still draw.
    std::vector<int> _pcCodesInUse() const;

    // ---- Decor culling (iso_hunt_world_decor.cpp) ------------------------------------------

    /// Draws the tree with the decor out of the camera's view passed over.
    void renderTree(game2d::Canvas& canvas) override;
    /// A mounted decor child joins the index (culled at once when out of view), and leaves it on removal.
    void indexDecor(MapDecorComponent* decor);
    void unindexDecor(MapDecorComponent* decor);
    /// Culls the indexed decor out of the camera's view and shows the rest; nothing without a game.
    void cullDecor();
    /// The indexed decor shown now (not culled).
    const std::vector<MapDecorComponent*>& shownDecor() const { return decorShown_; }

protected:
    QCoro::Task<> onLoad() override;
    void onRemove() override;

private:
    QCoro::Task<> _loadMap(QString mapId);
    QCoro::Task<> _loadLegacyTmx(QString mapId);
    QCoro::Task<> _loadTreeDecor(std::shared_ptr<const tiled::TiledMap> map);
    QCoro::Task<> _loadPlayer();
    QCoro::Task<> _loadMobs();
    QCoro::Task<> _loadRemotePcFallback();
    void _addTimers();
    /// Releases one sheet key of either cache; returns whether its images were disposed.
    bool _releaseSheet(const ActorAnimationSet::Ptr& sheet);

    IsoHuntWorldDeps deps_;
    /// This world's entry in `liveSheetKeysHook`: withdrawn on removal and, at the latest, on destruction,
    /// so that the process-wide hook never calls into a world that is gone.
    base::Subscription liveSheetKeysEntry_;
    game2d::PositionComponent* player_ = nullptr;
    bool playerLoaded_ = false;
    ActorAnimationSet::Ptr playerSheet_;
    bool firstSyncPending_ = false;
    std::unique_ptr<DecorGrid> decorGrid_;
    std::vector<MapDecorComponent*> decorShown_;
    std::vector<MapDecorComponent*> decorInView_;  // scratch of cullDecor
};

}  // namespace game
