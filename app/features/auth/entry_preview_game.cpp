/*
 * Plays a fight by itself: onLoad builds the characters and monster sheets over several
 * suspensions, and once it sets ready_, updateTree runs stepScene after the components have
 * advanced. The steps send idle actors walking or attacking; an attack passes from _runAttack
 * through attackOnce and _scheduleHit to _killMob, and the later parts wait in timers that live in
 * the world. The world owns the actors, while pcs_, mobs_ and leader_ hold plain pointers, so
 * delayed work takes a lifetime guard before it touches one. Random choices share one generator,
 * so adding, dropping or reordering a draw changes all that follows.
 */
#include "features/auth/entry_preview_game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "base/clock.h"
#include "features/auth/entry_preview_actor.h"
#include "features/auth/entry_preview_effects.h"
#include "game2d/timer_component.h"
#include "world/render/direction8.h"
#include "world/render/vfx/impact_burst_component.h"

namespace entry {

namespace {

constexpr double kTau = 2 * std::numbers::pi;
// The ground is seen at a slant: depth on the stage counts this much on screen.
constexpr double kGroundSlant = 0.62;
// The top byte is alpha, 0x66 or 40 percent, which is why the tint goes through QColor::fromRgba;
// a QColor built straight from a QRgb would lose it.
constexpr QRgb kMobTint = 0x66FF4D6A;
// The index sets both a follower's place around the leader and its fade delay. onLoad divides the
// circle by a literal 4, so a change in the length of this list needs a change there too.
constexpr std::array<const char*, 4> kFollowers = {"male_vector", "female_chrome", "male_chrome", "male_quantum"};
constexpr std::array<const char*, 2> kMobAtlases = {"skitter", "scrap"};

// Matches by exact name; an atlas without an entry gets the same tint as female_vector.
QRgb tintFor(const QString& atlas) {
    static const std::array<std::pair<const char*, QRgb>, 5> tints = {{{"female_vector", 0xFF3FE0FF},
                                                                       {"male_vector", 0xFF5B8CFF},
                                                                       {"female_chrome", 0xFFB24BFF},
                                                                       {"male_chrome", 0xFF56E0B0},
                                                                       {"male_quantum", 0xFFFF7AD1}}};
    for (const auto& [name, tint] : tints)
        if (atlas == QLatin1String(name)) return tint;
    return 0xFF3FE0FF;
}

// Squared, to spare a root for each pair compared. Ranges compared with it must be squared too, as
// kHuntRange and kMobReach are.
double distanceSq(QPointF a, QPointF b) {
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

}  // namespace

// Keeps a reference, so the scheduler must outlive the scene, whose destructor still cancels a
// timer started on it.
EntryPreviewGame::EntryPreviewGame(base::Scheduler& scheduler) : scheduler_(scheduler) {}

EntryPreviewGame::~EntryPreviewGame() {
    // The load's frame waits only on this scene's timer; nothing else resumes or awaits it.
    loadStepTimer_.cancel();
    // The handle is set only while onLoad is suspended in a LoadStep. A load suspended on a sheet
    // instead is not destroyed here; it finds its guard expired when it resumes and returns.
    if (waitingLoad_) std::exchange(waitingLoad_, {}).destroy();
}

// The handle is taken out of waitingLoad_ before the resume, because the resumed load may reach
// its next load step at once and store a new handle there. Clearing the member afterwards would
// wipe that one out.
void EntryPreviewGame::LoadStep::await_suspend(std::coroutine_handle<> load) {
    game.waitingLoad_ = load;
    game.loadStepTimer_.startSingleShot(game.scheduler_, kLoadStepMs,
                                        [&game = game] { std::exchange(game.waitingLoad_, {}).resume(); });
}

double EntryPreviewGame::random() {
    // 53 random bits in [0, 1), the same on every platform (unlike the standard distributions).
    const std::uint64_t high = random_() >> 5, low = random_() >> 6;
    // The high part has 27 bits and the low part 26, joined to 53 bits and divided by 2 to the
    // power 53. The largest result is therefore just below 1.
    return double((high << 26) | low) * (1.0 / 9007199254740992.0);
}

// Needs n of at least 1. With n = 5 a draw of 0.99 gives 4.95, cut to 4; the min keeps a product
// that rounds up to n inside the range.
int EntryPreviewGame::randomBelow(int n) { return std::min(n - 1, int(random() * n)); }

// The guard is tested before the actor is read, since the pointer may dangle once the guard has
// expired. An actor already on its way out counts as gone.
bool EntryPreviewGame::alive(const EntryPreviewActor* actor, const base::LifetimeGuard& guard) const {
    return actor != nullptr && guard && !actor->isRemoving();
}

// The scene can be destroyed during any suspension, so the guard is checked after each co_await
// before a member is touched again.
QCoro::Task<> EntryPreviewGame::onLoad() {
    const auto guard = this->guard();
    const QSizeF viewport = camera().viewport().size();
    // For an 800 by 600 viewport this is (400, 240), and the camera then centres on it.
    stageCenter_ = QPointF(0.5 * viewport.width(), 0.4 * viewport.height());
    camera().setZoom(1);
    camera().moveTo(stageCenter_);
    EntryPreviewActor* leader = co_await _spawnPc(QStringLiteral("female_vector"), stageCenter_, 1.12, 64, 0);
    if (!guard) co_return;
    // Stays null when the sheet could not be loaded; stepLeader copes with that and the rest of
    // the scene still runs.
    leader_ = leader;
    for (int i = 0; i < int(kFollowers.size()); ++i) {
        co_await loadStep();
        if (!guard) co_return;
        // A quarter turn apart, started at 0.6 rad so that none stands straight beside the leader.
        // For i = 1 the angle is 2.17 rad and the offset about (-54, 49).
        const double a = i / 4.0 * kTau + 0.6;
        const QPointF at = stageCenter_ + QPointF(std::cos(a) * 96, std::sin(a) * kGroundSlant * 96);
        // Drawn in statements of their own: C++ leaves the order in which arguments are evaluated
        // open, and two draws inside the call could swap between compilers.
        const double scale = 1.06 + 0.06 * random();
        const double speed = 52 + 12 * random();
        co_await _spawnPc(QLatin1String(kFollowers[std::size_t(i)]), at, scale, speed, 0.2 + 0.18 * i);
        if (!guard) co_return;
    }
    for (const char* name : kMobAtlases) {
        co_await loadStep();
        if (!guard) co_return;
        const QString atlas = QLatin1String(name);
        if (!game::ActorAnimationSet::hasActorAtlas(atlas)) continue;
        const auto load = co_await game::ActorAnimationSet::loadActorAtlas(atlas);
        if (!guard) co_return;
        if (!load.set) continue;  // a sheet that fails leaves its kind out
        // The scene's monsters fight from their first moments: their sheets come whole, with the rows
        // of a fight, so that no attack, hit or death shows idle frames first.
        co_await game::ActorAnimationSet::loadAllRows(load.set);
        if (!guard) co_return;
        mobSets_.push_back(load.set);
    }
    // Each call adds one monster, so the loop fills the pack. Without a sheet the characters have
    // the stage to themselves.
    if (!mobSets_.empty())
        for (int i = 0; i < kMaxMobs; ++i) _spawnMob(true);
    ready_ = true;
}

// The atlas name is taken by value because the coroutine still reads it after suspending, when a
// caller's temporary could be gone.
QCoro::Task<EntryPreviewActor*> EntryPreviewGame::_spawnPc(QString atlas, QPointF position, double scale, double speed,
                                                           double fadeDelay) {
    if (!game::ActorAnimationSet::hasActorAtlas(atlas)) co_return nullptr;
    const auto guard = this->guard();
    const auto load = co_await game::ActorAnimationSet::loadActorAtlas(atlas);
    // A null result can mean a failed sheet or a vanished scene, so the caller has to check its
    // own guard as well.
    if (!guard || !load.set) co_return nullptr;
    auto* actor = world().add(std::make_unique<EntryPreviewActor>(load.set, QColor::fromRgba(tintFor(atlas)), position,
                                                                  scale, fadeDelay, speed));
    pcs_.push_back(actor);
    co_return actor;
}

void EntryPreviewGame::_spawnMob(bool initial) {
    // The cap is enforced here because two paths refill the pack, stepScene and the timer of a
    // death, and both may call for the same loss.
    if (mobSets_.empty() || int(mobs_.size()) >= kMaxMobs) return;
    const auto& set = mobSets_[std::size_t(randomBelow(int(mobSets_.size())))];
    // Initial monsters stand 30 to 230 from the centre, later ones 200 to 290, so that
    // replacements walk in from the outside.
    const double radius = initial ? 30 + 200 * random() : 200 + 90 * random();
    const QPointF at = stageCenter_ + _ringPoint(radius);
    const double r1 = random();
    const double r2 = random();
    const double fadeDelay = initial ? 0.5 * random() : 0;
    auto* mob = world().add(std::make_unique<EntryPreviewActor>(set, QColor::fromRgba(kMobTint), at, 0.9 + 0.22 * r2,
                                                                fadeDelay, 30 + 22 * r1));
    mobs_.push_back(mob);
    ++mobsSpawned_;
}

// Returns an offset from the centre, not a stage position. Radius 200 at a quarter turn gives (0,
// 124) because of the slant.
QPointF EntryPreviewGame::_ringPoint(double radius) {
    const double angle = random() * kTau;
    return QPointF(std::cos(angle) * radius, std::sin(angle) * radius * kGroundSlant);
}

// One angle serves both axes, so the point lies in the ellipse with half-axes a and b. The
// distance factor is uniform, which makes points denser towards the centre.
QPointF EntryPreviewGame::_stagePoint(double a, double b) {
    const double r1 = random();
    const double r2 = random();
    return stageCenter_ + QPointF(std::cos(kTau * r1) * a * r2, std::sin(kTau * r1) * b * r2);
}

QPointF EntryPreviewGame::pointNear(QPointF other, double base, double span) {
    const double distance = base + span * random();
    const double angle = random() * kTau;
    return other + QPointF(std::cos(angle) * distance, std::sin(angle) * distance * kGroundSlant);
}

int EntryPreviewGame::_facingTo(const EntryPreviewActor& from, const EntryPreviewActor& to) const {
    return game::dir16FromVelocity(to.position() - from.position(), from.direction());
}

// The first candidate is taken whatever its distance, so the starting value of best never counts.
// On a tie the earlier one in the list stays.
EntryPreviewActor* EntryPreviewGame::_nearestMob(QPointF point) const {
    EntryPreviewActor* nearest = nullptr;
    double best = 0;
    for (EntryPreviewActor* mob : mobs_) {
        if (mob->isRemoving()) continue;
        const double d = distanceSq(mob->position(), point);
        if (!nearest || d < best) {
            nearest = mob;
            best = d;
        }
    }
    return nearest;
}

EntryPreviewActor* EntryPreviewGame::_nearestPc(QPointF point) const {
    EntryPreviewActor* nearest = nullptr;
    double best = 0;
    for (EntryPreviewActor* pc : pcs_) {
        const double d = distanceSq(pc->position(), point);
        if (!nearest || d < best) {
            nearest = pc;
            best = d;
        }
    }
    return nearest;
}

// Timers are components, so hits and deaths due in this step land first and the scene's decisions
// see their results.
void EntryPreviewGame::updateTree(double dt) {
    Game::updateTree(dt);
    if (ready_) stepScene(dt);
}

void EntryPreviewGame::stepScene(double dt) {
    emberTimer_ -= dt;
    // The timer is set anew rather than topped up, so a long frame yields one ember and not a
    // burst to catch up.
    if (emberTimer_ <= 0) {
        emberTimer_ = 0.1 + 0.1 * random();
        _spawnEmber();
    }
    stepLeader(dt);
    stepCamera(dt);
    stepPcs();
    stepMobs();
    huntTimer_ -= dt;
    if (huntTimer_ <= 0) {
        huntTimer_ = 0.22 + 0.28 * random();
        _tryHunt();
        _tryHunt();
    }
    // Adds at most one monster per step, so several kills at once are made good over several
    // steps.
    if (!mobSets_.empty() && int(mobs_.size()) < kMaxMobs) _spawnMob();
}

void EntryPreviewGame::stepLeader(double dt) {
    if (!leader_) return;
    leaderWanderTimer_ -= dt;
    // A new goal comes when the leader has stopped or after 0.9 to 1.8 s, whichever is first, so
    // it may turn in mid-walk.
    if (!leader_->isIdle() && leaderWanderTimer_ > 0) return;
    leaderWanderTimer_ = 0.9 + 0.9 * random();
    leader_->walkTo(_stagePoint(150, 96));
}

void EntryPreviewGame::stepCamera(double dt) {
    QPointF at = stageCenter_;
    if (shakeLeft_ > 0) {
        shakeLeft_ -= dt;
        // Fades the shake over the 0.3 s that _scheduleHit sets: with amplitude 8 and 0.15 s left,
        // the offset is at most 4 each way. The clamp covers the last step, which can take the
        // time below zero.
        const double k = std::clamp(shakeLeft_ / 0.3, 0.0, 1.0);
        const double r1 = random();
        const double r2 = random();
        at += QPointF((2 * r1 - 1) * shakeAmplitude_ * k, (2 * r2 - 1) * shakeAmplitude_ * k);
    }
    camera().moveTo(at);
}

void EntryPreviewGame::stepPcs() {
    for (EntryPreviewActor* pc : pcs_) {
        if (pc == leader_ || !pc->isIdle()) continue;
        // Drawn afresh each step, so a character sets off at an unforeseeable moment between 0.3
        // and 0.8 s of idling.
        const double threshold = 0.3 + 0.5 * random();
        if (pc->idleTime() < threshold) continue;
        if (EntryPreviewActor* mob = _nearestMob(pc->position())) pc->walkTo(pointNear(mob->position(), 24, 18));
        else pc->walkTo(_stagePoint(120, 80));
    }
}

void EntryPreviewGame::stepMobs() {
    for (EntryPreviewActor* mob : mobs_) {
        if (!mob->isIdle()) continue;
        const double threshold = 0.3 + 0.6 * random();
        if (mob->idleTime() < threshold) continue;
        EntryPreviewActor* pc = _nearestPc(mob->position());
        if (!pc) continue;
        // A monster out of reach aims for a point at most 38 from the character, inside kMobReach
        // of 42, so it can attack on arrival if the character stayed.
        if (distanceSq(pc->position(), mob->position()) > kMobReach * kMobReach) {
            mob->walkTo(pointNear(pc->position(), 22, 16));
        } else if (random() < 0.25) {
            // A monster's attack is only shown; it does nothing to the character.
            mob->face(_facingTo(*mob, *pc));
            mob->playOneShot(game::ActorState::attack);
        }
    }
}

void EntryPreviewGame::_tryHunt() {
    if (mobs_.empty()) return;
    std::vector<EntryPreviewActor*> idle;
    for (EntryPreviewActor* pc : pcs_)
        if (pc->isIdle()) idle.push_back(pc);
    if (idle.empty()) return;
    // The hunter is chosen before the range is known; if its nearest monster is too far, this try
    // ends without looking for another hunter.
    EntryPreviewActor* hunter = idle[std::size_t(randomBelow(int(idle.size())))];
    EntryPreviewActor* prey = _nearestMob(hunter->position());
    if (prey && distanceSq(prey->position(), hunter->position()) <= kHuntRange * kHuntRange) _runAttack(hunter, prey);
}

void EntryPreviewGame::attackOnce(EntryPreviewActor* attacker, EntryPreviewActor* target, double criticalChance) {
    attacker->face(_facingTo(*attacker, *target));
    attacker->playOneShot(game::ActorState::attack);
    // Whether the hit is critical is settled when the swing starts, not when it lands.
    _scheduleHit(attacker, target, random() < criticalChance);
}

void EntryPreviewGame::_runAttack(EntryPreviewActor* attacker, EntryPreviewActor* target) {
    attackOnce(attacker, target, 0.38);
    const auto attackerGuard = attacker->guard(), targetGuard = target->guard();
    // Builds an action for a given critical chance. It copies the guards, as it runs long after
    // this call has returned. With the hit delay added, the follow-ups land at about 0.51 and 0.85
    // s.
    auto followUp = [this, attacker, target, attackerGuard, targetGuard](double criticalChance) {
        return [=, this] {
            if (alive(attacker, attackerGuard) && alive(target, targetGuard)) attackOnce(attacker, target, criticalChance);
        };
    };
    _schedule(followUp(0.38), 0.36);
    if (random() < 0.4) _schedule(followUp(0.55), 0.7);
}

void EntryPreviewGame::_scheduleHit(EntryPreviewActor* attacker, EntryPreviewActor* target, bool critical) {
    const auto attackerGuard = attacker->guard(), targetGuard = target->guard();
    _schedule(
        [=, this] {
            // The target must still be in play, but the attacker need only exist, because its
            // position is read for the angle.
            if (!alive(target, targetGuard) || !attackerGuard) return;
            const QPointF hit = target->position() - QPointF(0, kHitHeight);
            const QPointF towards = target->position() - attacker->position();
            const double angle = std::atan2(towards.y(), towards.x());
            auto* burst = world().add(std::make_unique<vfx::ImpactBurstComponent>(hit, angle));
            burst->setPriority(int(hit.y()) + 400);
            _spawnHitRing(hit, critical);
            if (critical) {
                _spawnCritEffect(hit, angle);
                shakeLeft_ = 0.3;
                shakeAmplitude_ = 8;
            }
            _spawnDamageNumber(hit, critical);
            target->face(_facingTo(*target, *attacker));
            // A target killed by an earlier hit has left mobs_ but may still be in the world, so
            // it is not killed a second time.
            const bool live = std::find(mobs_.begin(), mobs_.end(), target) != mobs_.end();
            if (live && (critical || random() < 0.5)) _killMob(target);
            else target->playOneShot(game::ActorState::hit);
        },
        kHitDelay);
}

void EntryPreviewGame::_killMob(EntryPreviewActor* mob) {
    const auto it = std::find(mobs_.begin(), mobs_.end(), mob);
    if (it == mobs_.end() || mob->isRemoving()) return;
    // Erasing first takes the monster out of targeting and of stepMobs while its death still
    // plays.
    mobs_.erase(it);  // the refill spawns its replacement
    ++mobsKilled_;
    mob->playOneShot(game::ActorState::death);
    const auto guard = mob->guard();
    _schedule(
        [=, this] {
            if (alive(mob, guard)) mob->removeFromParent();
            _spawnMob();
        },
        kDeathSeconds);
}

// The timer advances with the dt given to updateTree, so pending actions wait while the scene is
// paused. The callers' actions capture this, hence the guard.
void EntryPreviewGame::_schedule(std::function<void()> action, double delay) {
    const auto guard = this->guard();
    world().add(std::make_unique<game2d::TimerComponent>(delay, [guard, action = std::move(action)] {
        if (guard) action();
    }));
}

void EntryPreviewGame::_spawnDamageNumber(QPointF point, bool critical) {
    // Critical values run from 120 to 299, ordinary ones from 20 to 89.
    const int value = critical ? 120 + randomBelow(180) : 20 + randomBelow(70);
    const double jitter = (random() - 0.5) * 20;
    auto* number = world().add(std::make_unique<DamageNumber>(value, critical, point + QPointF(jitter, -6)));
    number->setPriority(int(point.y()) + 500);
}

void EntryPreviewGame::_spawnHitRing(QPointF point, bool critical) {
    world().add(makeHitRing(point, critical))->setPriority(int(point.y()) + 402);
}

void EntryPreviewGame::_spawnCritEffect(QPointF point, double angle) {
    // Two more bursts, about 29 degrees to either side of the line of attack.
    for (const double turn : {0.5, -0.5})
        world().add(std::make_unique<vfx::ImpactBurstComponent>(point, angle + turn))->setPriority(int(point.y()) + 403);
    world().add(makeCritRings(point))->setPriority(int(point.y()) + 404);
}

QRectF EntryPreviewGame::_visibleRect() {
    const QRectF visible = camera().visibleWorldRect();
    // Keeps embers spread over a real area when the camera reports an empty view.
    if (!visible.isEmpty()) return visible;
    const QSizeF size = camera().viewport().size();
    return QRectF(stageCenter_ - QPointF(size.width() / 2, size.height() / 2), size);
}

void EntryPreviewGame::_spawnEmber() {
    const QRectF view = _visibleRect();
    const double rx = random(), ry = random(), rvx = random(), rvy = random();
    const double size = 1.4 + 2.4 * random();
    const QColor colour = QColor::fromRgba(random() < 0.5 ? 0xFFFFC062 : 0xFF8FE9FF);
    const double life = 2.5 + 1.5 * random();
    // Starts in the lower half of the view; the negative vertical speed below makes it rise, since
    // y grows downwards.
    const QPointF start(view.left() + rx * view.width(), view.top() + view.height() * (0.5 + 0.5 * ry));
    const QPointF velocity((rvx - 0.5) * 22, -(20 + 32 * rvy));
    world().add(std::make_unique<Ember>(start, velocity, size, colour, life))->setPriority(4);
}

}  // namespace entry
