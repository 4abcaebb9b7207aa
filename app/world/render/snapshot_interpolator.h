#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "protocol/snapshot.h"

namespace game {

/// Buffers the latest zone snapshots and answers where every entity is drawn now, by looking
/// 100 ms into the past and blending the two snapshots that bracket that moment. Also decides
/// which monsters, remote players and town characters are present.
class SnapshotInterpolator {
public:
    static constexpr std::int64_t kRenderDelayMs = 100;
    static constexpr std::size_t kCapacity = 30;
    /// Squared distance (cm²) above which a position jumps instead of blending (teleport, respawn).
    static constexpr double kJumpThresholdSq = 250000.0;
    static constexpr std::int64_t kExtrapolationCapMs = 150;
    static constexpr std::int64_t kPresenceWindowMs = 2500;
    static constexpr double kDiscreteSwitchAlpha = 0.5;

    explicit SnapshotInterpolator(const base::Clock& clock);

    void push(zone::Snapshot snapshot);
    /// Computes the bracket for this moment; every sample until the next call sees it.
    void beginFrame();

    std::optional<zone::EntityState> sampleSelf();
    std::optional<zone::EntityState> sampleMob(std::int64_t mobId);
    std::optional<zone::EntityState> sampleRemotePlayer(std::uint64_t sid);
    std::optional<zone::NpcSnap> sampleNpc(std::int64_t npcId);

    /// The own state of the newest buffered snapshot.
    std::optional<zone::EntityState> latestSelfRaw() const;
    std::optional<std::uint32_t> latestServerTick() const;

    /// Monster ids of the newest two snapshots, ascending.
    std::vector<std::int64_t> activeMobSpawnIds() const;
    /// Town-character ids of the newest two snapshots, ascending.
    std::vector<std::int64_t> activeNpcIds() const;
    /// Remote players seen within the presence window, ascending; forgets the older ones.
    std::vector<std::uint64_t> activeRemotePlayerIds();

    /// Buffer length and milliseconds since the newest snapshot arrived (none when empty).
    std::pair<int, std::optional<std::int64_t>> diag() const;
    int bufferLength() const { return static_cast<int>(buffer_.size()); }

    /// The bracket of the current frame, for diagnostics and tests.
    bool prepared() const { return prepared_; }
    double alpha() const { return alpha_; }
    std::int64_t spanUs() const { return spanUs_; }
    const zone::Snapshot* snapshotA() const { return a_ ? a_->snapshot.get() : nullptr; }
    const zone::Snapshot* snapshotB() const { return b_ ? b_->snapshot.get() : nullptr; }

private:
    struct Buffered {
        std::shared_ptr<const zone::Snapshot> snapshot;
        std::int64_t receivedMs = 0;
    };
    enum class Pick { self, mob, player };

    void computeBracket();
    void ensureBracket();
    std::optional<zone::EntityState> sampleEntity(Pick pick, std::uint64_t id, bool allowExtrapolation);
    zone::EntityState blend(const zone::EntityState& a, const zone::EntityState& b) const;

    const base::Clock& clock_;
    std::deque<Buffered> buffer_;
    bool prepared_ = false;
    std::optional<std::int64_t> renderTimeMs_;
    std::optional<Buffered> a_;
    std::optional<Buffered> b_;
    std::int64_t spanUs_ = 0;
    double alpha_ = 0;
    std::map<std::uint64_t, std::int64_t> playerLastSeenMs_;
};

}  // namespace game
