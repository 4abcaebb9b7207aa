#pragma once

#include <QColor>
#include <QImage>
#include <optional>
#include <vector>

#include "base/manual_clock.h"
#include "game2d/game.h"
#include "world/render/actor_animation_set.h"
#include "world/render/actor_context.h"
#include "world/render/snapshot_interpolator.h"

namespace game::testing {

inline constexpr std::int64_t kBaseMs = 1'700'000'000'000;

zone::EntityState entityAt(double x, double y, double vx = 0, double vy = 0);

/// A snapshot received at base + offset, built record by record.
struct SnapshotBuilder {
    explicit SnapshotBuilder(std::int64_t receivedOffsetMs, std::uint32_t tick = 0);
    SnapshotBuilder& self(zone::EntityState e);
    SnapshotBuilder& mob(std::uint16_t id, zone::EntityState e);
    SnapshotBuilder& player(std::uint64_t sid, zone::EntityState e);
    SnapshotBuilder& npc(std::uint16_t id, zone::NpcSnap n);
    zone::Snapshot build() const;

    zone::Snapshot snapshot;
    std::vector<std::pair<std::uint16_t, zone::EntityState>> mobs;
    std::vector<std::pair<std::uint64_t, zone::EntityState>> players;
    std::vector<std::pair<std::uint16_t, zone::NpcSnap>> npcs;
};

/// A sheet whose every (state, direction) slot is its own one-frame animation, so a test can tell
/// which slot is shown; `colour` fills the frames.
ActorAnimationSet::Ptr makeTestSheet(QColor colour, const QString& imageSource = QStringLiteral("mob/test/test.png"));

/// A game with a manual clock, an interpolator and an actor context whose inputs a test sets.
struct ActorFixture {
    ActorFixture();

    /// Pushes a snapshot received now (the wall clock's current time).
    void pushNow(SnapshotBuilder builder);
    /// Runs `count` fixed steps of 1/60 s: the clock moves, the interpolator brackets, the tree updates.
    void step(int count = 1);
    /// Runs steps until `seconds` of tree time have passed.
    void run(double seconds);
    /// Draws the game into an image (runs every render hook).
    QImage paint(QSize size = QSize(640, 360));

    base::ManualClock clock{kBaseMs};
    SnapshotInterpolator interpolator{clock};
    game2d::Game game;
    ActorContext context;

    std::optional<zone::EntityState> self;
    bool lowSpec = false;
    game_settings::OverheadSettings overhead;
    bool readOnly = false;
    std::optional<l10n::Lang> lang;
    int levelGate = 0;
    int livePopups = 0;
    struct Popup {
        int damage;
        int maxHp;
    };
    std::vector<Popup> popups;
    std::vector<QColor> rings;
    double stepRemainderMs = 0;
};

}  // namespace game::testing
