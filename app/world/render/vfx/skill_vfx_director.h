#pragma once

#include <QPointF>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include "game2d/component.h"
#include "protocol/zone_records.h"
#include "world/render/vfx/combat_effects.h"
#include "world/render/vfx/skill_timeline.h"

namespace vfx {

/// Turns the zone's skill-effect events into visual recipes: particle bursts, large sprites, timed
/// stages, effects that persist per caster and skill, and camera shakes. It reaches the game only
/// through `SkillVfxHost`, culls effects far outside the view and thins them in low-spec mode.
class SkillVfxDirector : public game2d::Component {
public:
    /// Key of a persistent effect: (caster id, skill id).
    using PersistentKey = std::pair<long long, QString>;
    /// How far outside the visible rectangle an effect still plays.
    static constexpr double kViewMargin = 360;

    /// `seed` fixes the random spreads (tests); without one the generator is seeded at random.
    explicit SkillVfxDirector(SkillVfxHost& host, std::optional<std::uint64_t> seed = std::nullopt);
    ~SkillVfxDirector() override;

    /// Plays one skill event at `pos` (world-layer pixels). `r`, `g`, `b` is the skill's colour,
    /// `intensity` scales the camera shakes, `duration` and `delay` are the skill table's whole seconds.
    /// False when the combat particle system is missing or not ready; true otherwise, also when culled.
    bool play(const zone::SkillFxEvent& event, int r, int g, int b, double intensity, QPointF pos, int duration,
              int delay);

    const std::map<PersistentKey, SkillTimeline*>& persistent() const { return persistent_; }

protected:
    void onRemove() override;

private:
    struct PersistentEmitter;

    // Shared operations of the recipes.
    void shake(double intensity, double duration, double magnitude);
    double range(double lo, double hi);
    bool coin() { return range(0, 1) < 0.5; }
    int facingFor(long long casterId) const;
    std::optional<QPointF> actorPos(long long casterId) const;
    bool nearViewport(QPointF pos) const;
    bool reduced() const { return host_.lowSpec(); }
    /// Counts that depend on low-spec mode, read at the moment of use.
    int count(int normal, int lowSpec) const { return reduced() ? lowSpec : normal; }
    double sizeFor(double normal, double lowSpec) const { return reduced() ? lowSpec : normal; }
    bool emit(const VfxEmission& e);
    bool emitCinematic(const CinematicVfxEmission& e);
    SkillTimeline* addTimeline(double duration, std::vector<SkillCue> cues, SkillTimeline::FrameAction onFrame = {});
    void replacePersistent(const PersistentKey& key, std::unique_ptr<SkillTimeline> timeline);
    /// Registers a persistent effect that emits `step` every `interval` seconds while its anchor is near the view.
    void runPersistent(const PersistentKey& key, double duration, std::function<QPointF()> anchor,
                       std::function<double()> interval, std::function<void(QPointF, int, double)> step);

    // Strike recipes.
    void generic(QPointF pos, int r, int g, int b, double intensity);
    void scatter(int facing, QPointF pos, double intensity);
    void scatterVolley(QPointF muzzle, double theta);
    void flameSea(QPointF pos, double intensity);
    void groundIgnition(QPointF pos, int patches, double radius);
    void flameTongue(QPointF origin, double spread);
    void heatSmoke(QPointF pos);
    void fireBank(QPointF pos);
    void overcurrent(QPointF pos, double intensity);
    void lightningStrike(QPointF q);
    void plasmaShot(int facing, QPointF pos, double intensity);
    void homingMissile(QPointF pos, int delay, double intensity);
    void missileImpact(QPointF pos);
    void orbitalStrike(QPointF pos, int delay, double intensity);
    void orbitalImpact(QPointF pos);

    // Field and party recipes.
    void energyShield(QPointF pos, double intensity);
    void signalVortex(long long caster, QPointF pos, int duration, double intensity);
    void armBurst(QPointF pos, int index, double time);
    void dataGlitch(long long caster, QPointF pos, int duration, double intensity);
    void glitchSlice(QPointF pos, int index, double time);
    void hijackDrone(long long caster, QPointF pos, int duration, double intensity);
    void partyHeal(QPointF pos, double intensity);
    void moteBurst(QPointF pos);
    void partyAttack(int facing, QPointF pos, double intensity);
    void partyCrit(QPointF pos, double intensity);
    void partyDefense(QPointF pos, double intensity);

    SkillVfxHost& host_;
    std::mt19937_64 random_;
    std::map<PersistentKey, SkillTimeline*> persistent_;
};

}  // namespace vfx
