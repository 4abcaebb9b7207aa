/*
 * Routes a skill event to a recipe by its skill id and supplies the operations recipes share:
 * random draws, view culling, emission, shakes and timelines. play() checks the combat emitter and
 * the view, then runs the matching recipe or the generic one. Recipes emit through the host's
 * emitters and may leave later stages to timelines, which the component tree owns. Persistent
 * effects are also tracked in persistent_ as raw pointers, so an entry has to go when its timeline
 * is replaced or stops, or when the director is removed.
 */
#include "world/render/vfx/skill_vfx_director.h"

#include <array>
#include <functional>
#include <string_view>

namespace vfx {

namespace {

/// Everything a recipe may read of one cast.
struct Cast {
    long long caster;
    QPointF pos;
    int r, g, b;
    double intensity;
    int duration;
    int delay;
};

}  // namespace

SkillVfxDirector::SkillVfxDirector(SkillVfxHost& host, std::optional<std::uint64_t> seed)
    : host_(host), random_(seed ? *seed : std::random_device{}()) {}

SkillVfxDirector::~SkillVfxDirector() = default;

bool SkillVfxDirector::play(const zone::SkillFxEvent& event, int r, int g, int b, double intensity, QPointF pos,
                            int duration, int delay) {
    CombatVfxEmitter* particles = host_.combatVfx();
    // Readiness is tested before culling, so an unready emitter gives false even for a cast out of
    // view.
    if (!particles || !particles->isReady()) return false;
    // Culling drops the whole cast, with its shake and later stages.
    if (!nearViewport(pos)) return true;
    using Recipe = void (*)(SkillVfxDirector&, const Cast&);
    // The lambdas capture nothing, so one static table serves any director. The size must equal
    // the number of rows: a spare row would hold an empty name and a null recipe, which an empty
    // skill id would match.
    static const std::array<std::pair<std::string_view, Recipe>, 14> kRecipes = {{
        {"skill_scatter_burst", [](SkillVfxDirector& d, const Cast& c) { d.scatter(d.facingFor(c.caster), c.pos, c.intensity); }},
        {"skill_flame_vortex", [](SkillVfxDirector& d, const Cast& c) { d.flameSea(c.pos, c.intensity); }},
        {"skill_overcurrent_field", [](SkillVfxDirector& d, const Cast& c) { d.overcurrent(c.pos, c.intensity); }},
        {"skill_energy_shield", [](SkillVfxDirector& d, const Cast& c) { d.energyShield(c.pos, c.intensity); }},
        {"skill_signal_jammer", [](SkillVfxDirector& d, const Cast& c) { d.signalVortex(c.caster, c.pos, c.duration, c.intensity); }},
        {"skill_data_glitch", [](SkillVfxDirector& d, const Cast& c) { d.dataGlitch(c.caster, c.pos, c.duration, c.intensity); }},
        {"skill_plasma_shot", [](SkillVfxDirector& d, const Cast& c) { d.plasmaShot(d.facingFor(c.caster), c.pos, c.intensity); }},
        {"skill_homing_missile", [](SkillVfxDirector& d, const Cast& c) { d.homingMissile(c.pos, c.delay, c.intensity); }},
        {"skill_orbital_strike", [](SkillVfxDirector& d, const Cast& c) { d.orbitalStrike(c.pos, c.delay, c.intensity); }},
        {"skill_hijack_drone", [](SkillVfxDirector& d, const Cast& c) { d.hijackDrone(c.caster, c.pos, c.duration, c.intensity); }},
        {"skill_party_heal", [](SkillVfxDirector& d, const Cast& c) { d.partyHeal(c.pos, c.intensity); }},
        {"skill_party_attack", [](SkillVfxDirector& d, const Cast& c) { d.partyAttack(d.facingFor(c.caster), c.pos, c.intensity); }},
        {"skill_party_crit", [](SkillVfxDirector& d, const Cast& c) { d.partyCrit(c.pos, c.intensity); }},
        {"skill_party_defense", [](SkillVfxDirector& d, const Cast& c) { d.partyDefense(c.pos, c.intensity); }},
    }};
    const Cast cast{static_cast<long long>(event.casterId), pos, r, g, b, intensity, duration, delay};
    // The bytes need a named owner because skill is only a view into them.
    const QByteArray id = event.skillId.toUtf8();
    const std::string_view skill(id.constData(), std::size_t(id.size()));
    for (const auto& [name, recipe] : kRecipes) {
        if (name == skill) {
            recipe(*this, cast);
            return true;
        }
    }
    generic(pos, r, g, b, intensity);
    return true;
}

void SkillVfxDirector::onRemove() {
    // The timelines leave the tree with the director; none of them may touch the map afterwards.
    persistent_.clear();
}

// Intensity scales the strength and not the duration: 0.5 with magnitude 6 shakes at 3. Zero or
// less gives no shake.
void SkillVfxDirector::shake(double intensity, double duration, double magnitude) {
    if (intensity > 0) host_.triggerCameraShake(duration, magnitude * intensity);
}

// Takes a draw from the shared generator, so adding or reordering calls shifts the later values of
// a seeded run. A draw of 0.5 in range(190, 355) gives 272.5.
double SkillVfxDirector::range(double lo, double hi) {
    return lo + std::uniform_real_distribution<double>(0.0, 1.0)(random_) * (hi - lo);
}

// A caster without a pose counts as facing 0, which the strike recipes turn into an angle along
// positive x.
int SkillVfxDirector::facingFor(long long casterId) const {
    const auto pose = host_.casterPose(casterId);
    return pose ? pose->facing : 0;
}

std::optional<QPointF> SkillVfxDirector::actorPos(long long casterId) const {
    const auto pose = host_.casterPose(casterId);
    if (!pose) return std::nullopt;
    return pose->position;
}

// With a view from x = 0 to 1000, x passes from -360 up to but not including 1360.
bool SkillVfxDirector::nearViewport(QPointF pos) const {
    const QRectF view = host_.visibleWorldRect();
    return view.left() - kViewMargin <= pos.x() && pos.x() < view.right() + kViewMargin &&
           view.top() - kViewMargin <= pos.y() && pos.y() < view.bottom() + kViewMargin;
}

// The emitter is fetched again for each emission, because timed stages run long after play()
// checked it.
bool SkillVfxDirector::emit(const VfxEmission& e) {
    CombatVfxEmitter* particles = host_.combatVfx();
    return particles && particles->emit(e);
}

// play() does not test this emitter; without it the large sprites drop out and the recipe carries
// on.
bool SkillVfxDirector::emitCinematic(const CinematicVfxEmission& e) {
    CinematicVfxEmitter* cinematic = host_.cinematicVfx();
    return cinematic && cinematic->emit(e);
}

SkillTimeline* SkillVfxDirector::addTimeline(double duration, std::vector<SkillCue> cues,
                                              SkillTimeline::FrameAction onFrame) {
    return add(std::make_unique<SkillTimeline>(duration, std::move(cues), std::move(onFrame)));
}

void SkillVfxDirector::replacePersistent(const PersistentKey& key, std::unique_ptr<SkillTimeline> timeline) {
    if (auto it = persistent_.find(key); it != persistent_.end()) {
        SkillTimeline* old = it->second;
        // Erased before removal, so a stop handler run by the removal finds no entry to touch.
        persistent_.erase(it);
        old->removeFromParent();
    }
    persistent_[key] = timeline.get();
    add(std::move(timeline));
}

void SkillVfxDirector::runPersistent(const PersistentKey& key, double duration, std::function<QPointF()> anchor,
                                     std::function<double()> interval,
                                     std::function<void(QPointF, int, double)> step) {
    struct State {
        double accumulator = 0;
        int index = 0;
        SkillTimeline* timeline = nullptr;
    };
    // Shared by both closures: the count must survive between frames, and the timeline's address
    // is known only after they are built.
    auto state = std::make_shared<State>();
    auto onFrame = [this, state, anchor = std::move(anchor), interval = std::move(interval),
                    step = std::move(step)](double dt, double elapsed) {
        const QPointF at = anchor();
        // Time out of view is not accumulated, so returning to it releases no burst of missed
        // steps.
        if (!nearViewport(at)) return;
        state->accumulator += dt;
        // A long frame runs several steps: 0.25 s at an interval of 0.1 gives two and carries 0.05
        // over. The interval is read again after each step and must stay above zero, or the loop
        // would not end.
        for (double every = interval(); state->accumulator >= every; every = interval()) {
            state->accumulator -= every;
            step(at, state->index++, elapsed);
        }
    };
    auto onStopped = [this, guard = guard(), state, key] {
        if (!guard) return;  // the director is going away with its map
        auto it = persistent_.find(key);
        // A replaced timeline may stop after its successor took the key; comparing pointers keeps
        // the newer entry.
        if (it != persistent_.end() && it->second == state->timeline) persistent_.erase(it);
    };
    auto timeline = std::make_unique<SkillTimeline>(duration, std::vector<SkillCue>{}, std::move(onFrame),
                                                    std::move(onStopped));
    state->timeline = timeline.get();
    replacePersistent(key, std::move(timeline));
}

}  // namespace vfx
