// Entity sync, sheet resolution, visual separation and lookups of the world.
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "base/log.h"
#include "game2d/game.h"
#include "game_data/npc_catalog.h"
#include "world/iso_hunt_world.h"
#include "world/render/iso_projection.h"
#include "world/render/mob_component.h"
#include "world/render/remote_player_component.h"
#include "world/render/snapshot_interpolator.h"
#include "world/render/town_npc_component.h"

namespace game {

namespace {

constexpr std::size_t kMaxMobs = 99;
constexpr std::size_t kMaxRemotePcs = 99;

// Loads one mob sheet and completes the shared pending set whether the sheet arrives or the load
// throws a standard exception, so that holders of the set are not left waiting. The world may go
// away during the await, so the guard is tested before anything in it is touched again. The key is
// taken by value because it has to outlive the caller's frame.
QCoro::Task<> loadMobSheetInto(PendingAnimationSetPtr pending, base::LifetimeGuard worldGuard, IsoHuntWorld* world,
                               MobAnimKey key) {
    ActorAnimationSet::Ptr sheet;
    QString error;
    try {
        // (co_await inside ?: is miscompiled by GCC 12; keep the awaits in statements of their own.)
        if (const auto& loader = world->deps().actors.loadMobSheet)
            sheet = co_await loader(key.archetype, key.boss);
        else
            sheet = co_await ActorAnimationSet::loadMobSheet(static_cast<int>(key.archetype), key.boss);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // With the world gone only the pending set may be used. Its holders get whatever was loaded,
    // which is null after an exception.
    if (!worldGuard) {
        pending->complete(sheet);
        co_return;
    }
    // The load entry goes before the result is judged: after a failure neither the cache nor the
    // load table holds the key, and the next resolveMobAnim starts a fresh load.
    world->mobAnimLoads.remove(key);
    if (!sheet) {
        base::logLine(QStringLiteral("mob-anim"),
                      QStringLiteral("⚠️ 종족 sprite 로드 예외 %1(boss=%2): %3 — 재시도 허용")
                          .arg(archetypeToString(key.archetype), key.boss ? QStringLiteral("true") : QStringLiteral("false"),
                               error.isEmpty() ? QStringLiteral("no sheet") : error));
        pending->complete(world->_fallbackMobAnim);
        co_return;
    }
    // The placeholder is never cached, so that a later request loads again.
    if (!sheet->isPlaceholder()) {
        world->mobAnims.insert(key, sheet);
        world->mobAnimLastUsed.insert(key, world->nowUs());
    }
    pending->complete(sheet);
}

// The loader is asked by the kind derived from the code, while the cache, the load table and the
// last-use time are keyed by the code itself. If the world is gone after the await, only the
// pending set is completed.
QCoro::Task<> loadPcSheetInto(PendingAnimationSetPtr pending, base::LifetimeGuard worldGuard, IsoHuntWorld* world,
                              int code) {
    const QString kind = ActorAnimationSet::kindForAppearanceCode(code);
    ActorAnimationSet::Ptr sheet;
    if (const auto& loader = world->deps().actors.loadActorSheet)
        sheet = co_await loader(kind);
    else
        sheet = co_await ActorAnimationSet::loadActor(kind);
    if (worldGuard) {
        world->pcAnims.insert(code, sheet);
        world->pcAnimLoads.remove(code);
        world->pcAnimLastUsed.insert(code, world->nowUs());
    }
    pending->complete(sheet);
}

// There is no pending set here: the result is left in npcAnims, where _syncNpcs looks for it. A
// failed load stores nothing but still clears the loading mark, so a later sync can try again.
QCoro::Task<> loadNpcSheetInto(base::LifetimeGuard worldGuard, IsoHuntWorld* world, int catalogId, QString key) {
    NpcAnimationSet::Load load;
    try {
        load = co_await NpcAnimationSet::loadNpc(key);
    } catch (const std::exception&) {
        load = {};
    }
    if (!worldGuard) co_return;
    if (load.set) world->npcAnims.insert(catalogId, load.set);
    world->npcAnimLoading.erase(catalogId);
}

/// Score of a point against an ellipse above an actor's feet: 1 or less is inside.
double hitScore(QPointF p, QPointF feet, double halfWidth, double halfHeight, double lift) {
    const double dx = (p.x() - feet.x()) / halfWidth;
    // Screen y grows downwards, so the centre lies lift pixels above the feet. With feet at (100,
    // 200), half sizes 30 and 60 and a lift of 51.2, the centre is (100, 148.8): the point (115,
    // 148.8) scores 0.25 and the feet themselves about 0.73, both inside.
    const double dy = (p.y() - (feet.y() - lift)) / halfHeight;
    return dx * dx + dy * dy;
}

template <typename Component, typename Key>
Component* closestAt(const OrderedTable<Key, Component*>& table, QPointF p, double halfWidth, double halfHeight) {
    Component* best = nullptr;
    // Starting from 1.0 makes the edge of the ellipse the limit: a point outside every ellipse
    // leaves best null.
    double bestScore = 1.0;
    for (const auto& [id, component] : table) {
        const double score = hitScore(p, component->position(), halfWidth, halfHeight, 51.2);
        if (score <= bestScore) {  // a later component wins a tie
            bestScore = score;
            best = component;
        }
    }
    return best;
}

}  // namespace

// ---- Update and separation -------------------------------------------------------------------

void IsoHuntWorld::updateTree(double dt) {
    if (firstSyncPending_) _syncFirstActors();
    cullDecor();
    game2d::Component::updateTree(dt);
    _wantParkedSheetsNearView();
    // Runs after the tree update, so that distances are taken from where that update left the
    // actors and not from the step before.
    _applyVisualSeparation();
}

void IsoHuntWorld::_wantParkedSheetsNearView() {
    // At every step rather than at the 0.5 s sync: an actor coming back asks for its sheet as soon as it
    // is within the range, while the rest of the range still lies between it and the view.
    const std::optional<QRectF> range = _sheetRange();
    // The parked flag is tested first, so an actor that is not parked costs no interpolator sample
    // at each step.
    for (const auto& [id, mob] : mobs)
        if (mob->sheetParked() && _mobNearView(*mob, range)) mob->wantSheet();
    for (const auto& [sid, pc] : remotePcs)
        if (pc->sheetParked() && _pcNearView(*pc, range)) pc->wantSheet();
}

// Gives every remote player a new separation target at each step. Dead players are sent back to a
// zero offset and left out of the list, so they push nobody aside.
void IsoHuntWorld::_applyVisualSeparation() {
    std::vector<RemotePlayerComponent*> alive;
    alive.reserve(remotePcs.size());
    for (const auto& [sid, pc] : remotePcs) {
        if (pc->displayState() == ActorState::death) pc->setSeparationTarget(QPointF(0, 0));
        else alive.push_back(pc);
    }
    if (alive.empty()) return;
    const double spacing = activeSepSpacingPx();
    // The negated test also catches a NaN spacing. The targets are cleared explicitly, since
    // offsets set earlier would otherwise stay when separation is switched off.
    if (!(spacing > 0)) {
        for (auto* pc : alive) pc->setSeparationTarget(QPointF(0, 0));
        return;
    }
    std::vector<QPointF> positions;
    std::vector<std::int64_t> ids;
    positions.reserve(alive.size() + 1);
    ids.reserve(alive.size() + 1);
    auto* self = playerOrNull();
    // Slot 0 belongs to the local player, which computeSeparationOffsets does not move. It is
    // filled even without a player, with the origin, so that alive[i] always matches offsets[i +
    // 1].
    positions.push_back(self ? self->position() : QPointF(0, 0));
    ids.push_back(-1);
    for (auto* pc : alive) {
        positions.push_back(pc->screenPosition());
        ids.push_back(static_cast<std::int64_t>(pc->sid()));
    }
    const std::vector<QPointF> offsets = computeSeparationOffsets(positions, ids, spacing);
    for (std::size_t i = 0; i < alive.size(); ++i) alive[i]->setSeparationTarget(offsets[i + 1]);
}

// Pushes apart each pair closer than the spacing and returns how far every point has moved from
// its input. With spacing 40, a remote player at x = 10 beside the local one at 0 is moved by 30
// to x = 40; two remote players at 100 and 110 share the push and end at 85 and 125. One push can
// bring another pair too close, hence three passes; a dense crowd may still end up tighter than
// the spacing.
std::vector<QPointF> IsoHuntWorld::computeSeparationOffsets(const std::vector<QPointF>& positions,
                                                            const std::vector<std::int64_t>& ids, double spacing) {
    const std::size_t n = positions.size();
    std::vector<QPointF> offsets(n, QPointF(0, 0));
    if (n <= 1) return offsets;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = positions[i].x();
        y[i] = positions[i].y() / 0.6;  // undo the projection's vertical squash
    }
    const double spacingSq = spacing * spacing;
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t j = 0; j + 1 < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                const double dx = x[j] - x[k];
                const double dy = y[j] - y[k];
                const double d2 = dx * dx + dy * dy;
                if (d2 >= spacingSq) continue;
                const double d = std::sqrt(d2);
                double c;
                double sn;
                // At a distance of 0 the division would give NaN, which would spread through both
                // positions into later pairs.
                if (d >= 0.01) {
                    c = dx / d;
                    sn = dy / d;
                } else {
                    // Two actors on one spot: a direction hashed from both ids, the same at every step.
                    const std::uint64_t a = static_cast<std::uint64_t>(ids[j]) * 73856093ULL;
                    const std::uint64_t b = static_cast<std::uint64_t>(ids[k]) * 19349663ULL;
                    // Unsigned products wrap in a defined way, also for the local player's id of
                    // -1. Keeping 16 bits makes h / 65536 a fraction of a full turn below 1: ids 1
                    // and 2 give h = 30051, an angle of about 165 degrees.
                    const std::uint64_t h = (a ^ b) & 0xFFFFULL;
                    const double angle = static_cast<double>(h) / 65536.0 * 2 * std::numbers::pi;
                    c = std::cos(angle);
                    sn = std::sin(angle);
                }
                const double push = spacing - d;
                if (j != 0) {
                    x[j] += c * push / 2;
                    y[j] += sn * push / 2;
                    x[k] -= c * push / 2;
                    y[k] -= sn * push / 2;
                } else {
                    x[k] -= c * push;  // the local player stays where it is
                    y[k] -= sn * push;
                }
            }
        }
    }
    // The y values return to screen space before the difference is taken, so a push of 40 straight
    // along y becomes an offset of 24 pixels.
    for (std::size_t i = 0; i < n; ++i) offsets[i] = QPointF(x[i] - positions[i].x(), y[i] * 0.6 - positions[i].y());
    return offsets;
}

// The reference lets a caller change the spacing, and the function's static holds one value for
// all worlds in the process. Zero or less turns separation off.
double& IsoHuntWorld::activeSepSpacingPx() {
    static double spacing = 40.0;
    return spacing;
}

// ---- Sheet resolution ------------------------------------------------------------------------

PendingAnimationSetPtr IsoHuntWorld::resolveMobAnim(ArchetypeKind archetype, bool boss) {
    const MobAnimKey key{archetype, boss};
    if (const auto* cached = mobAnims.get(key)) return PendingAnimationSet::completed(*cached);
    // A load already under way is shared, so any number of mobs asking for the same key meanwhile
    // cause a single load.
    if (auto it = mobAnimLoads.constFind(key); it != mobAnimLoads.constEnd()) return *it;
    auto pending = std::make_shared<PendingAnimationSet>();
    // Registered before the coroutine starts: a loader that finishes without suspending removes
    // the entry itself, and inserting it afterwards would leave a completed load in the table.
    mobAnimLoads.insert(key, pending);
    loadMobSheetInto(pending, guard(), this, key);
    return pending;
}

// Follows the order of resolveMobAnim: cache, running load, new load. Here too the entry has to be
// in pcAnimLoads before the coroutine that removes it is started.
PendingAnimationSetPtr IsoHuntWorld::resolvePcAnim(int appearanceCode) {
    if (const auto* cached = pcAnims.get(appearanceCode)) return PendingAnimationSet::completed(*cached);
    if (auto it = pcAnimLoads.constFind(appearanceCode); it != pcAnimLoads.constEnd()) return *it;
    auto pending = std::make_shared<PendingAnimationSet>();
    pcAnimLoads.insert(appearanceCode, pending);
    loadPcSheetInto(pending, guard(), this, appearanceCode);
    return pending;
}

// Keeps to one running load per catalog id and returns nothing; the caller finds the sheet in
// npcAnims at a later sync. An id without a catalog entry starts no load.
void IsoHuntWorld::_ensureNpcAnim(int catalogId) {
    if (npcAnims.contains(catalogId) || npcAnimLoading.count(catalogId)) return;
    const catalogs::NpcDef* def = catalogs::kNpcCatalog.find(catalogId);
    if (!def) return;
    const QString key = QString::fromUtf8(def->key);
    if (!NpcAnimationSet::hasNpcAtlas(key)) return;  // asked again at the next sync
    npcAnimLoading.insert(catalogId);
    loadNpcSheetInto(guard(), this, catalogId, key);
}

// ---- Entity sync -----------------------------------------------------------------------------

void IsoHuntWorld::_syncFirstActors() {
    // The flag stays set while there is no interpolator or its buffer is empty, so updateTree
    // tries again at every step until the first data is there.
    if (!deps_.interpolator || deps_.interpolator->bufferLength() == 0) return;
    firstSyncPending_ = false;
    _syncWorldEntities();
}

void IsoHuntWorld::_syncWorldEntities() {
    // The components created below are constructed with deps_.actors, so the interpolator has to
    // be filled in first. One that is already set is kept.
    if (!deps_.actors.interpolator) deps_.actors.interpolator = deps_.interpolator;
    // The three sync methods dereference the interpolator without a test of their own and rely on
    // this return.
    if (!deps_.interpolator) return;
    _syncMobs();
    _syncRemotePlayers();
    _syncNpcs();
}

/// Removes every component whose id is no longer active, from its parent and then from its table.
template <typename Table, typename Ids, typename OnRemoved>
static void removeStale(Table& table, const Ids& active, OnRemoved onRemoved) {
    using Id = typename Ids::value_type;
    // Stale ids are collected first so that the table is not changed while it is being iterated.
    std::vector<Id> stale;
    for (const auto& entry : table) {
        // Ids are compared in the type the interpolator uses and cast back to the table's key type
        // for removal: mobs, for one, has int keys against 64-bit ids.
        const Id id = static_cast<Id>(entry.first);
        if (std::find(active.begin(), active.end(), id) == active.end()) stale.push_back(id);
    }
    for (const Id id : stale) {
        const auto key = static_cast<typename std::decay_t<decltype(*table.begin())>::first_type>(id);
        if (auto* component = table.get(key); component && (*component)->parent()) (*component)->removeFromParent();
        table.remove(key);
        onRemoved(id);
    }
}

void IsoHuntWorld::_syncMobs() {
    SnapshotInterpolator& interp = *deps_.interpolator;
    const std::vector<std::int64_t> active = interp.activeMobSpawnIds();
    // Departed mobs go first, so that the places they free count for the newcomers under the
    // kMaxMobs limit.
    removeStale(mobs, active, [](std::int64_t) {});
    const std::optional<QRectF> range = _sheetRange();
    for (const std::int64_t id64 : active) {
        const int id = static_cast<int>(id64);
        if (mobs.contains(id)) continue;
        // Mobs beyond the limit are not queued: they are still missing from the table at the next
        // sync and are tried again then.
        if (mobs.size() >= kMaxMobs) break;
        // Without a sample the mob is created as a crusher that is no boss, and counts as far away
        // whenever the range is known.
        const auto state = interp.sampleMob(id64);
        const ArchetypeKind archetype = state ? archetypeFromIndex(state->archetype) : ArchetypeKind::crusher;
        const bool boss = state && state->boss;
        const MobAnimKey key{archetype, boss};
        // A monster far from the view draws nothing: its sheet is asked for once it comes near.
        const bool near = !range || (state && range->contains(worldToScreen(state->position)));
        const ActorAnimationSet::Ptr* cached = mobAnims.get(key);
        if (!cached && near) resolveMobAnim(archetype, boss);
        auto mob = std::make_unique<MobComponent>(
            deps_.actors, [this](ArchetypeKind a, bool b) { return resolveMobAnim(a, b); },
            cached ? *cached : _fallbackMobAnim, archetype, id64, boss, cached != nullptr);
        // There are three ways to start: with the cached sheet; near the view, with the fallback
        // while the load requested above runs; or far away, with the fallback and parked, until
        // wantSheet is called for it.
        if (!near && !cached) mob->parkSheet(_fallbackMobAnim);
        mobs.insert(id, add(std::move(mob)));
    }
    const std::int64_t now = nowUs();
    // Other players in a fight fight the monsters around them: those monsters load their fight rows in
    // time too (players who only pass by do not).
    std::vector<QPointF> hunters;
    for (const auto& [sid, pc] : remotePcs) {
        const auto state = interp.sampleRemotePlayer(sid);
        if (state && (state->state == ActorState::attack || state->state == ActorState::hit))
            hunters.push_back(state->position);
    }
    for (const auto& [id, mob] : mobs) {
        if (!_mobNearView(*mob, range)) continue;
        mob->wantSheet();
        // Only mobs near the view renew the time, so that of a key stands still once all its mobs
        // are away.
        mobAnimLastUsed.insert(MobAnimKey{mob->archetype(), mob->boss()}, now);
        const auto state = interp.sampleMob(mob->mobId());
        if (!state) continue;
        for (const QPointF& hunter : hunters) {
            const QPointF d = hunter - state->position;
            // Measured in the server's coordinates, since the projection squashes distances on
            // screen, and in squares to save the root. One hunter within range is enough, so the
            // search stops there.
            if (d.x() * d.x() + d.y() * d.y() > MobComponent::kFightRowsRangeSq) continue;
            mob->wantFightRows();
            break;
        }
    }
}

// Returns none while there is no game or the camera shows an empty area. Callers take that to mean
// that every actor is near, so no sheet is held back for want of a view.
std::optional<QRectF> IsoHuntWorld::_sheetRange() const {
    game2d::Game* game = findGame();
    if (!game) return std::nullopt;
    const QRectF view = game->camera().visibleWorldRect();
    if (view.isEmpty()) return std::nullopt;
    // Positions are the actors' feet: their figures reach up to a box's size beyond them.
    const double dx = view.width() * kSheetViewMargin + kActorReachPx;
    const double dy = view.height() * kSheetViewMargin + kActorReachPx;
    return view.adjusted(-dx, -dy, dx, dy);
}

bool IsoHuntWorld::_mobNearView(const MobComponent& mob, const std::optional<QRectF>& range) const {
    if (!range) return true;
    // Where the server has it: a monster added by this sync has not been placed yet.
    const std::optional<zone::EntityState> state =
        deps_.interpolator ? deps_.interpolator->sampleMob(mob.mobId()) : std::nullopt;
    return range->contains(state ? worldToScreen(state->position) : mob.position());
}

// Parks every mob of the key wherever it stands. Those within the range ask for the sheet again at
// the next updateTree.
void IsoHuntWorld::_parkMobSheets(const MobAnimKey& key) {
    for (const auto& [id, mob] : mobs)
        if (MobAnimKey{mob->archetype(), mob->boss()} == key) mob->parkSheet(_fallbackMobAnim);
}

bool IsoHuntWorld::_pcNearView(const RemotePlayerComponent& pc, const std::optional<QRectF>& range) const {
    if (!range) return true;
    const std::optional<zone::EntityState> state =
        deps_.interpolator ? deps_.interpolator->sampleRemotePlayer(pc.sid()) : std::nullopt;
    return range->contains(state ? worldToScreen(state->position) : pc.position());
}

// A player changing appearance has two codes, the wanted one and the one drawn. Matching only the
// wanted one would pass over a player still drawing the sheet in question.
void IsoHuntWorld::_parkPcSheets(int appearanceCode) {
    for (const auto& [sid, pc] : remotePcs)
        if (pc->appearance() == appearanceCode || pc->shownAppearance() == appearanceCode) pc->parkSheet(_fallbackPcAnim);
}

void IsoHuntWorld::_syncRemotePlayers() {
    SnapshotInterpolator& interp = *deps_.interpolator;
    const std::vector<std::uint64_t> active = interp.activeRemotePlayerIds();
    // Read once before the removal, so that a selected player who has left can be recognised by
    // sid and the selection cleared along with the component.
    const auto selected = deps_.actors.selectedRemotePcSid ? deps_.actors.selectedRemotePcSid() : std::nullopt;
    removeStale(remotePcs, active, [&](std::uint64_t sid) {
        if (selected && *selected == sid && deps_.actors.clearSelectedPc) deps_.actors.clearSelectedPc();
    });
    const std::optional<QRectF> range = _sheetRange();
    for (const std::uint64_t sid : active) {
        if (remotePcs.contains(sid)) continue;
        if (remotePcs.size() >= kMaxRemotePcs) break;
        const auto state = interp.sampleRemotePlayer(sid);
        const int appearance = state ? state->appearance : 0;
        // A player far from the view draws the fallback: its sheet is asked for once it comes near.
        const bool near = !range || (state && range->contains(worldToScreen(state->position)));
        const ActorAnimationSet::Ptr* cached = pcAnims.get(appearance);
        if (!cached && near) resolvePcAnim(appearance);
        // Sheet and code go together: the wanted appearance is passed only with its cached sheet,
        // and the fallback comes with code 0.
        auto pc = std::make_unique<RemotePlayerComponent>(
            deps_.actors, [this](int code) { return resolvePcAnim(code); }, cached ? *cached : _fallbackPcAnim,
            cached ? appearance : 0, sid);
        if (!near && !cached) pc->parkSheet(_fallbackPcAnim);
        remotePcs.insert(sid, add(std::move(pc)));
        if (deps_.actors.onNearbyPlayer) deps_.actors.onNearbyPlayer();
    }
    const std::int64_t now = nowUs();
    for (const auto& [sid, pc] : remotePcs) {
        if (!_pcNearView(*pc, range)) continue;
        pc->wantSheet();
        pcAnimLastUsed.insert(pc->appearance(), now);
        // The sheet still being drawn is renewed as well, so it does not look unused while the one
        // for a new appearance is loading.
        pcAnimLastUsed.insert(pc->shownAppearance(), now);
    }
}

void IsoHuntWorld::_syncNpcs() {
    SnapshotInterpolator& interp = *deps_.interpolator;
    const std::vector<std::int64_t> active = interp.activeNpcIds();
    removeStale(townNpcs, active, [](std::int64_t) {});
    for (const std::int64_t id64 : active) {
        const int id = static_cast<int>(id64);
        if (townNpcs.contains(id)) continue;
        const auto sample = interp.sampleNpc(id64);
        // An NPC without a sample has no known catalog id yet. It stays out of the table, so the
        // next sync tries it again.
        if (!sample) continue;
        const int catalogId = sample->kind;
        auto sheet = npcAnims.constFind(catalogId);
        if (sheet == npcAnims.constEnd()) {
            // The load may insert into npcAnims, after which the iterator must not be used; the
            // continue below sees to that.
            _ensureNpcAnim(catalogId);
            continue;  // created by a later sync once its sheet is there
        }
        const QString name = catalogs::npcDisplayName(catalogId);
        SnapshotInterpolator* source = deps_.interpolator;
        // The lambda holds the plain interpolator pointer, so the interpolator has to outlive the
        // NPC components that sample through it.
        auto npc = std::make_unique<TownNpcComponent>(id, catalogId, *sheet, name,
                                                      [source](int npcId) { return source->sampleNpc(npcId); });
        townNpcs.insert(id, add(std::move(npc)));
    }
}

// Lists each key once, however many mobs share it, and leaves out keys whose mobs are all outside
// the range.
std::vector<MobAnimKey> IsoHuntWorld::_mobKeysInUse() const {
    const std::optional<QRectF> range = _sheetRange();
    std::vector<MobAnimKey> keys;
    for (const auto& [id, mob] : mobs) {
        if (!_mobNearView(*mob, range)) continue;
        const MobAnimKey key{mob->archetype(), mob->boss()};
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    return keys;
}

std::vector<int> IsoHuntWorld::_pcCodesInUse() const {
    const std::optional<QRectF> range = _sheetRange();
    std::vector<int> codes;
    for (const auto& [sid, pc] : remotePcs) {
        if (!_pcNearView(*pc, range)) continue;
        // The sheet drawn until a new appearance's sheet arrives is in use too.
        for (const int code : {pc->appearance(), pc->shownAppearance()})
            if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    }
    return codes;
}

// ---- Lookups ---------------------------------------------------------------------------------

RemotePlayerComponent* IsoHuntWorld::remotePcById(std::uint64_t sessionId) const {
    const auto* found = remotePcs.get(sessionId);
    return found ? *found : nullptr;
}

MobComponent* IsoHuntWorld::mobById(int mobId) const {
    const auto* found = mobs.get(mobId);
    return found ? *found : nullptr;
}

// With the lift of 51.2 the ellipse reaches from 111.2 pixels above the feet to 8.8 below them.
RemotePlayerComponent* IsoHuntWorld::remotePcAt(QPointF point) const { return closestAt(remotePcs, point, 30, 60); }

// The larger ellipse reaches from 132.2 pixels above the feet to 29.8 below them.
TownNpcComponent* IsoHuntWorld::npcAt(QPointF point) const { return closestAt(townNpcs, point, 40.5, 81); }

void IsoHuntWorld::setRemotePcSelected(std::uint64_t sessionId, bool selected) {
    // The player may have left since it was picked; an unknown id is ignored.
    if (auto* pc = remotePcById(sessionId)) pc->setSelected(selected);
}

}  // namespace game
