/*
 * Turns the stream of received zone snapshots into smooth states for each frame. Pushing appends
 * to a bounded buffer; beginFrame picks the snapshots on either side of a moment slightly in the
 * past and stores them with a blend factor. The sample methods read that stored bracket, so
 * entities sampled in one frame share one moment. Where one side is absent they fall back to the
 * other, and monsters and remote players without a newer snapshot are carried on by their velocity
 * for a short while. Presence is judged apart from the bracket, by the newest two snapshots or,
 * for players, by a last-seen time.
 */
#include "world/render/snapshot_interpolator.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// The case numbers are the positions of self, mob and player in the Pick enum, cast to int by
// sampleEntity, so reordering that enum changes what is looked up here. The id is ignored for
// self.
const zone::EntityState* pickEntity(const zone::Snapshot& s, int pick, std::uint64_t id) {
    switch (pick) {
    case 0:
        return &s.self;
    case 1:
        // Monster keys have 16 bits. Without the range test an id of 65537 would narrow to 1 and
        // return another monster.
        return id <= std::numeric_limits<std::uint16_t>::max() ? s.mobs.get(static_cast<std::uint16_t>(id)) : nullptr;
    default:
        return s.players.get(id);
    }
}

const zone::NpcSnap* pickNpc(const zone::Snapshot& s, std::int64_t id) {
    if (id < 0 || id > std::numeric_limits<std::uint16_t>::max()) return nullptr;
    return s.npcs.get(static_cast<std::uint16_t>(id));
}

QPointF lerp(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

template <typename Map>
std::vector<std::int64_t> unionOfKeys(const Map& newer, const Map* older) {
    std::vector<std::int64_t> ids;
    ids.reserve(newer.size() + (older ? older->size() : 0));
    for (const auto& entry : newer) ids.push_back(entry.first);
    // Sorting and removing duplicates is needed only when two maps are joined: {3, 7} and {3, 5}
    // give 3, 5, 7. A single map's ids keep its own iteration order.
    if (older) {
        for (const auto& entry : *older) ids.push_back(entry.first);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    return ids;
}

}  // namespace

SnapshotInterpolator::SnapshotInterpolator(const base::Clock& clock) : clock_(clock) {}

void SnapshotInterpolator::push(zone::Snapshot snapshot) {
    Buffered entry{std::make_shared<const zone::Snapshot>(std::move(snapshot)), 0};
    // Read through the entry because the parameter has been moved from. This time is later
    // compared with clock_.nowMs(), so both must count milliseconds from the same epoch.
    entry.receivedMs = entry.snapshot->receivedAt.toMSecsSinceEpoch();
    for (const auto& player : entry.snapshot->players) playerLastSeenMs_[player.first] = entry.receivedMs;
    buffer_.push_back(std::move(entry));
    // The 31st snapshot pushes out the oldest. A bracket that still refers to it stays valid,
    // because a_ and b_ share ownership.
    if (buffer_.size() > kCapacity) buffer_.pop_front();
}

void SnapshotInterpolator::beginFrame() { computeBracket(); }

void SnapshotInterpolator::computeBracket() {
    a_.reset();
    b_.reset();
    spanUs_ = 0;
    alpha_ = 0;
    if (buffer_.empty()) {
        // Left unprepared, so that the first sample after a push computes a bracket even without
        // beginFrame.
        prepared_ = false;
        return;
    }
    const std::int64_t renderMs = clock_.nowMs() - kRenderDelayMs;
    renderTimeMs_ = renderMs;
    // Relies on the buffer being in order of arrival time: a_ ends as the last entry at or before
    // the render time, b_ as the first one after it. With arrivals at 1000, 1050 and 1100 and a
    // render time of 1070, they are 1050 and 1100, and alpha is 20 / 50 = 0.4.
    for (const Buffered& entry : buffer_) {
        if (entry.receivedMs <= renderMs)
            a_ = entry;
        else if (!b_)
            b_ = entry;
    }
    if (a_ && b_) {
        spanUs_ = (b_->receivedMs - a_->receivedMs) * 1000;
        if (spanUs_ >= 1) alpha_ = static_cast<double>((renderMs - a_->receivedMs) * 1000) / static_cast<double>(spanUs_);
    }
    prepared_ = true;
}

void SnapshotInterpolator::ensureBracket() {
    if (!prepared_) computeBracket();
}

// The own player is not extrapolated: when snapshots run late it stays at its last received
// position.
std::optional<zone::EntityState> SnapshotInterpolator::sampleSelf() { return sampleEntity(Pick::self, 0, false); }

std::optional<zone::EntityState> SnapshotInterpolator::sampleMob(std::int64_t mobId) {
    if (mobId < 0) return std::nullopt;
    return sampleEntity(Pick::mob, static_cast<std::uint64_t>(mobId), true);
}

std::optional<zone::EntityState> SnapshotInterpolator::sampleRemotePlayer(std::uint64_t sid) {
    return sampleEntity(Pick::player, sid, true);
}

std::optional<zone::EntityState> SnapshotInterpolator::sampleEntity(Pick pick, std::uint64_t id,
                                                                    bool allowExtrapolation) {
    if (buffer_.empty()) return std::nullopt;
    ensureBracket();
    const int which = static_cast<int>(pick);
    auto copyOf = [](const zone::EntityState* e) -> std::optional<zone::EntityState> {
        if (!e) return std::nullopt;
        return *e;
    };
    // Every snapshot is newer than the render time, as just after the first push, so the oldest is
    // shown unblended.
    if (!a_) return copyOf(pickEntity(*buffer_.front().snapshot, which, id));
    const zone::EntityState* fromA = pickEntity(*a_->snapshot, which, id);
    if (!b_) {
        if (!fromA || !allowExtrapolation) return copyOf(fromA);
        const std::int64_t ageMs = *renderTimeMs_ - a_->receivedMs;
        if (ageMs <= 0) return *fromA;
        // The guess ahead stops growing at 150 ms: at 200 cm/s, an age of 400 ms still moves the
        // entity by just 30 cm.
        const double seconds = static_cast<double>(std::min(ageMs, kExtrapolationCapMs)) / 1000.0;
        return fromA->copyWithPosition(fromA->position + fromA->velocity * seconds);
    }
    const zone::EntityState* fromB = pickEntity(*b_->snapshot, which, id);
    // An entity that is in one of the two snapshots is returned from there as it is, so it shows
    // up early when appearing and lingers until the bracket moves on when leaving.
    if (!fromA || !fromB) return copyOf(fromA ? fromA : fromB);
    if (spanUs_ <= 0) return *fromA;
    return blend(*fromA, *fromB);
}

zone::EntityState SnapshotInterpolator::blend(const zone::EntityState& a, const zone::EntityState& b) const {
    // Fields that can't be blended, such as state and facing, come whole from the nearer snapshot
    // and switch at the halfway point.
    zone::EntityState out = alpha_ >= kDiscreteSwitchAlpha ? b : a;
    const QPointF d = b.position - a.position;
    // The threshold is 500 squared: a step of 500 cm is still blended, while one of 501 cm shows
    // the new position at once, even at alpha 0.
    out.position = d.x() * d.x() + d.y() * d.y() > kJumpThresholdSq ? b.position : lerp(a.position, b.position, alpha_);
    out.velocity = lerp(a.velocity, b.velocity, alpha_);
    out.name = a.name.isEmpty() ? b.name : a.name;
    return out;
}

// Follows the bracket rules of sampleEntity, but without extrapolation or the jump test; fields
// not set below keep the older snapshot's values.
std::optional<zone::NpcSnap> SnapshotInterpolator::sampleNpc(std::int64_t npcId) {
    if (buffer_.empty()) return std::nullopt;
    ensureBracket();
    auto copyOf = [](const zone::NpcSnap* n) -> std::optional<zone::NpcSnap> {
        if (!n) return std::nullopt;
        return *n;
    };
    if (!a_) return copyOf(pickNpc(*buffer_.front().snapshot, npcId));
    const zone::NpcSnap* fromA = pickNpc(*a_->snapshot, npcId);
    if (!b_) return copyOf(fromA);
    const zone::NpcSnap* fromB = pickNpc(*b_->snapshot, npcId);
    if (!fromA || !fromB) return copyOf(fromA ? fromA : fromB);
    zone::NpcSnap out = *fromA;
    out.position = lerp(fromA->position, fromB->position, alpha_);
    out.velocity = lerp(fromA->velocity, fromB->velocity, alpha_);
    if (alpha_ >= kDiscreteSwitchAlpha) {
        out.state = fromB->state;
        out.facing = fromB->facing;
    }
    return out;
}

std::optional<zone::EntityState> SnapshotInterpolator::latestSelfRaw() const {
    if (buffer_.empty()) return std::nullopt;
    return buffer_.back().snapshot->self;
}

std::optional<std::uint32_t> SnapshotInterpolator::latestServerTick() const {
    if (buffer_.empty()) return std::nullopt;
    return buffer_.back().snapshot->tick;
}

std::vector<std::int64_t> SnapshotInterpolator::activeMobSpawnIds() const {
    if (buffer_.empty()) return {};
    // Including the snapshot before the newest keeps a monster that is absent from a single
    // snapshot from dropping out.
    const zone::Snapshot* older = buffer_.size() >= 2 ? buffer_[buffer_.size() - 2].snapshot.get() : nullptr;
    return unionOfKeys(buffer_.back().snapshot->mobs, older ? &older->mobs : nullptr);
}

std::vector<std::int64_t> SnapshotInterpolator::activeNpcIds() const {
    if (buffer_.empty()) return {};
    const zone::Snapshot* older = buffer_.size() >= 2 ? buffer_[buffer_.size() - 2].snapshot.get() : nullptr;
    return unionOfKeys(buffer_.back().snapshot->npcs, older ? &older->npcs : nullptr);
}

std::vector<std::uint64_t> SnapshotInterpolator::activeRemotePlayerIds() {
    std::vector<std::uint64_t> ids;
    const std::int64_t now = clock_.nowMs();
    for (auto it = playerLastSeenMs_.begin(); it != playerLastSeenMs_.end();) {
        // Someone last seen exactly 2500 ms ago still counts; at 2501 ms the entry is erased, and
        // the next snapshot naming that player adds it again.
        if (now - it->second <= kPresenceWindowMs) {
            ids.push_back(it->first);
            ++it;
        } else {
            it = playerLastSeenMs_.erase(it);
        }
    }
    return ids;
}

std::pair<int, std::optional<std::int64_t>> SnapshotInterpolator::diag() const {
    if (buffer_.empty()) return {0, std::nullopt};
    return {bufferLength(), clock_.nowMs() - buffer_.back().receivedMs};
}

}  // namespace game
