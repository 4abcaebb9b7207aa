#pragma once

#include <QCoro/QCoroTask>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "base/clock.h"
#include "game2d/game.h"
#include "world/render/actor_animation_set.h"


namespace entry {

class EntryPreviewActor;

/// The small live scene behind the account screens: five characters hunt a pack of respawning
/// monsters on an empty stage, with hit bursts, rings, damage numbers, a camera shake on critical
/// hits and embers rising from the ground. It takes no input and talks to no server. Every random
/// choice draws from one generator with a fixed seed, so the scene plays the same way every time.
/// Actor sheets that are missing or broken leave their kind out; the scene never fails.
class EntryPreviewGame : public game2d::Game {
public:
    static constexpr std::uint32_t kSeed = 20260711;
    static constexpr int kMaxMobs = 20;
    static constexpr int kLoadStepMs = 110;
    /// Reach of a character's attack.
    static constexpr double kHuntRange = 121.6;
    /// How far a monster may stand from its character to attack it.
    static constexpr double kMobReach = 42;
    static constexpr double kDeathSeconds = 0.55;
    static constexpr double kHitDelay = 0.15;
    /// The hit point lies this far above the target's feet.
    static constexpr double kHitHeight = 70.4;

    /// `scheduler` paces the load (the characters appear one after another).
    explicit EntryPreviewGame(base::Scheduler& scheduler);
    ~EntryPreviewGame() override;

    /// Whether the load has finished and the scene runs.
    bool ready() const { return ready_; }
    QPointF stageCenter() const { return stageCenter_; }
    /// The first character; none when its sheet is missing.
    EntryPreviewActor* leader() const { return leader_; }
    /// The characters, leader first.
    const std::vector<EntryPreviewActor*>& pcs() const { return pcs_; }
    /// The live monsters (a killed one leaves the list at once).
    const std::vector<EntryPreviewActor*>& mobs() const { return mobs_; }
    /// Monsters created so far.
    int mobsSpawned() const { return mobsSpawned_; }
    /// Monsters killed so far.
    int mobsKilled() const { return mobsKilled_; }

    /// Advances the components, then the scene's own step.
    void updateTree(double dt) override;

    // The scene's steps. Public so that a test can drive one step on its own.

    /// A character of that sheet, or none when the sheet is missing, fails or the scene went meanwhile.
    QCoro::Task<EntryPreviewActor*> _spawnPc(QString atlas, QPointF position, double scale, double speed,
                                             double fadeDelay);
    /// A monster on the ring around the stage (near the centre for the initial ones); nothing when no
    /// monster sheet is loaded or the pack is full.
    void _spawnMob(bool initial = false);
    /// The nearest live monster to a point.
    EntryPreviewActor* _nearestMob(QPointF point) const;
    /// The nearest character to a point.
    EntryPreviewActor* _nearestPc(QPointF point) const;
    /// A random idle character attacks the monster nearest to it when it is in reach.
    void _tryHunt();
    /// One attack, a second 0.36 s later and sometimes a third at 0.7 s.
    void _runAttack(EntryPreviewActor* attacker, EntryPreviewActor* target);
    /// Lands a hit 0.15 s later: burst, ring, number, shake on a critical hit, and a kill or a flinch.
    void _scheduleHit(EntryPreviewActor* attacker, EntryPreviewActor* target, bool critical);
    /// Takes a monster out of the live list, lets it die and removes it after 0.55 s.
    void _killMob(EntryPreviewActor* mob);
    /// Runs `action` after `delay` seconds of the scene's time, unless the scene went first.
    void _schedule(std::function<void()> action, double delay);
    /// The camera's view of the world, or the viewport's size about the stage centre when empty.
    QRectF _visibleRect();

protected:
    QCoro::Task<> onLoad() override;

private:
    double random();
    int randomBelow(int n);
    void stepScene(double dt);
    void stepLeader(double dt);
    void stepCamera(double dt);
    void stepPcs();
    void stepMobs();
    bool alive(const EntryPreviewActor* actor, const base::LifetimeGuard& guard) const;
    /// Resumes the load after one load step. The load waits here between characters; a scene that goes
    /// while it waits ends the load there, so that no waiting load outlives the scene.
    struct LoadStep {
        EntryPreviewGame& game;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> load);
        void await_resume() const noexcept {}
    };
    LoadStep loadStep() { return {*this}; }
    QPointF _ringPoint(double radius);
    QPointF _stagePoint(double a, double b);
    QPointF pointNear(QPointF other, double base, double span);
    int _facingTo(const EntryPreviewActor& from, const EntryPreviewActor& to) const;
    void _spawnDamageNumber(QPointF point, bool critical);
    void _spawnHitRing(QPointF point, bool critical);
    void _spawnCritEffect(QPointF point, double angle);
    void _spawnEmber();
    void attackOnce(EntryPreviewActor* attacker, EntryPreviewActor* target, double criticalChance);

    base::Scheduler& scheduler_;
    base::ScopedTimer loadStepTimer_;
    std::coroutine_handle<> waitingLoad_;
    std::mt19937 random_{kSeed};
    QPointF stageCenter_;
    EntryPreviewActor* leader_ = nullptr;
    std::vector<EntryPreviewActor*> pcs_;
    std::vector<EntryPreviewActor*> mobs_;
    std::vector<game::ActorAnimationSet::Ptr> mobSets_;
    bool ready_ = false;
    double emberTimer_ = 0;
    double leaderWanderTimer_ = 0;
    double huntTimer_ = 0.9;
    double shakeLeft_ = 0;
    double shakeAmplitude_ = 0;
    int mobsSpawned_ = 0;
    int mobsKilled_ = 0;
};

}  // namespace entry
