#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <array>
#include <coroutine>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game2d/sprite_animation.h"
#include "protocol/snapshot.h"

namespace atlas {
struct AtlasData;
}
namespace game2d {
class ImageCache;
class SpriteAnimationComponent;
}  // namespace game2d

namespace game {

using ActorState = zone::ActorState;
using NpcState = zone::NpcState;

/// The screen directions of an actor: 0 is east, turning clockwise in steps of 22.5 degrees.
inline constexpr int kDirectionCount = 16;
/// Region suffix of a direction ("E", "ESE", ... "ENE").
QString directionSuffix(int direction);

/// The animations of one actor sheet by actor state and 16 directions, built from an actor atlas.
/// Shared by every component that shows the sheet; immutable once built.
class ActorAnimationSet {
public:
    using Animation = std::shared_ptr<const game2d::SpriteAnimation>;
    using Ptr = std::shared_ptr<const ActorAnimationSet>;

    /// 7 rows (idle, walk, attack, hit, death, respawn, run) of 16 optional animations.
    std::array<std::array<Animation, kDirectionCount>, zone::kActorStateCount> animations{};
    /// Page-image key of the sheet ("pc/male_vector/male_vector.png"); none for the placeholder.
    std::optional<QString> imageSource;
    /// Display scale per state; a missing state draws at 1.0.
    std::map<ActorState, double> displayScales;

    using Rows = std::array<std::array<Animation, kDirectionCount>, zone::kActorStateCount>;
    /// Rows each packed apart from the sheet's others and loaded when first wanted: a monster's attack,
    /// hit and death, which most monsters in view never show. Shared by the set's holders; UI thread only.
    struct DeferredRows {
        enum class Load { notStarted, running, done };
        QString atlasPath;
        /// The regions of those rows and the sheet's pages, as its atlas was read.
        std::shared_ptr<const atlas::AtlasData> setAside;
        std::array<bool, zone::kActorStateCount> deferred{};
        std::array<Load, zone::kActorStateCount> load{};
        /// Seconds of each deferred slot, known from the atlas text before its frames are loaded.
        std::array<std::array<double, kDirectionCount>, zone::kActorStateCount> seconds{};
        Rows animations{};
        /// Resumed each time one of the rows has finished loading.
        std::vector<std::coroutine_handle<>> waiters;
    };
    /// The rows this set loads later; none when it was loaded whole.
    std::shared_ptr<DeferredRows> deferredRows;

    int directionCount() const { return kDirectionCount; }
    /// The animation of (state, direction), else the idle animation of that direction.
    Animation getDir16(ActorState state, int direction) const;
    /// Seconds of one run through the slot, without the idle fallback; 0 when the slot is empty.
    double durationDir16(ActorState state, int direction) const;
    /// Whether the frames of `state` are there to draw. When its row was packed apart and is not
    /// loaded yet, starts loading it (once) and answers false until it is in: getDir16 shows idle then.
    bool rowsReady(ActorState state) const;
    /// Starts loading the rows of a fight (attack, hit and death) where they were packed apart.
    void loadFightRows() const;
    /// The row whose frames getDir16 gives for (state, direction): the state's own, the walk's for a run
    /// without frames of its own, else idle.
    ActorState frameState(ActorState state, int direction) const;
    double displayScaleFor(ActorState state) const;
    /// Whether this is the shared set drawn for a sheet that could not be loaded.
    bool isPlaceholder() const;

    // Loading (UI thread). Atlas texts and page images are cached process-wide.

    /// The loaded sheet, or the shared placeholder when it is missing or broken. Never fails.
    static QCoro::Task<Ptr> loadActor(QString name);
    /// Loads every row of `set` that was packed apart; resumes once all of them are in.
    static QCoro::Task<> loadAllRows(Ptr set);
    /// The sheet of a monster kind, regular or boss.
    static QCoro::Task<Ptr> loadMobSheet(int archetypeIndex, bool boss);
    /// The two player base sheets.
    static QCoro::Task<Ptr> loadExoMale() { return loadActor(QStringLiteral("male")); }
    static QCoro::Task<Ptr> loadMedeaFemale() { return loadActor(QStringLiteral("female")); }
    /// Starts decoding a sheet's pages on the workers, for a later load to find them ready.
    static void prefetchActor(const QString& name);
    /// Whether the asset manifest lists an atlas of that sheet name (scanning it on first use).
    static bool hasActorAtlas(const QString& name);
    struct AtlasLoad {
        Ptr set;
        QString error;
    };
    /// The sheet, or why it could not be loaded.
    static QCoro::Task<AtlasLoad> loadActorAtlas(QString name);
    /// The shared placeholder: one transparent 1 x 1 frame in every slot.
    static Ptr placeholder();

    /// Builds a set from atlas text and its decoded pages (keyed by their page file names);
    /// `folder` and `name` give its image source. Used by the loader and by tests.
    static Ptr fromAtlas(const QString& atlasText, const QHash<QString, QImage>& pages, const QString& folder,
                         const QString& name);
    /// Display scales from the "virnak.actionScale.<row>: <value>" lines of atlas text: 1 / value.
    static std::map<ActorState, double> parseDisplayScales(const QString& atlasText);
    /// The largest display scale a line may give, and (as its inverse) the smallest: a scale outside
    /// them would draw an actor as a dot or cover the screen.
    static constexpr double kMaxDisplayScale = 8.0;

    /// Shifts a looping animation by a stable fraction of its length so that actors do not step in unison.
    static void desyncPhase(game2d::SpriteAnimationComponent& component, double phase);

    /// Appearance kind of a player appearance code ("male", "female_chrome", ...).
    static QString kindForAppearanceCode(int code);
    /// Gear-set index 0..4 of an appearance kind.
    static int setIndexForKind(const QString& kind);

    /// Page keys of a sheet's image source: the first page and its numbered siblings.
    static QStringList pageKeysForSource(const QString& imageSource);
    /// Bytes the decoded pages of a sheet hold (one a pixel for a palette page, four otherwise).
    static qint64 atlasPageBytesForKey(const QString& imageSource);
    /// Drops a sheet's pages from the page cache.
    static void clearAtlasPage(const QString& imageSource);
    /// (bytes, pages) over the whole actor page cache.
    static std::pair<qint64, int> debugAtlasPageBytes();
    /// The process-wide cache of decoded pages (keys relative to "assets/").
    static game2d::ImageCache& atlasPageImages();
    /// Sheet name -> asset folder ("pc" or "mob"), scanned once from the asset manifest.
    static const QHash<QString, QString>& atlasManifest();
    /// Forgets the manifest scan, the missing-sheet reports and the cached texts (tests only).
    static void resetForTesting();
};

/// The animations of one town character: 5 states by 8 facings.
class NpcAnimationSet {
public:
    using Animation = std::shared_ptr<const game2d::SpriteAnimation>;
    using Ptr = std::shared_ptr<const NpcAnimationSet>;
    static constexpr int kFacings = 8;

    std::array<std::array<Animation, kFacings>, zone::kNpcStateCount> animations{};

    /// The animation of (state, low three bits of the facing), else idle of that facing.
    Animation getDir8(NpcState state, int facing) const;

    /// The town character's sheet ("npc/<id>/<id>.atlas"), or null with the error.
    struct Load {
        Ptr set;
        QString error;
    };
    static QCoro::Task<Load> loadNpc(QString id);
    /// Whether the asset manifest lists a town-character atlas for that id.
    static bool hasNpcAtlas(const QString& id);
    static Ptr fromAtlas(const QString& atlasText, const QHash<QString, QImage>& pages);
    static std::pair<qint64, int> debugNpcPageBytes();
};

}  // namespace game
