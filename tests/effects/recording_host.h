#pragma once

// A small world for the skill effect director: emitters that record what they are given and when,
// and a host whose view, caster poses and low-spec state the test sets.
#include <QRectF>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game2d/game.h"
#include "world/render/vfx/combat_effects.h"
#include "world/render/vfx/skill_vfx_director.h"

namespace effects_test {

struct RecordedParticle {
    double time;
    std::string sprite;
    vfx::VfxEmission emission;
};

struct RecordedCinematic {
    double time;
    std::string sprite;
    vfx::CinematicVfxEmission emission;
};

class RecordingParticles : public vfx::CombatVfxEmitter {
public:
    bool ready = true;
    double now = 0;
    std::vector<RecordedParticle> records;

    bool isReady() const override { return ready; }
    bool emit(const vfx::VfxEmission& e) override {
        records.push_back({now, std::string(e.sprite), e});
        records.back().emission.sprite = {};
        return true;
    }
    std::map<std::string, int> countsBySprite() const {
        std::map<std::string, int> counts;
        for (const auto& r : records) ++counts[r.sprite];
        return counts;
    }
};

class RecordingCinematic : public vfx::CinematicVfxEmitter {
public:
    double now = 0;
    std::vector<RecordedCinematic> records;

    bool emit(const vfx::CinematicVfxEmission& e) override {
        records.push_back({now, std::string(e.sprite), e});
        records.back().emission.sprite = {};
        return true;
    }
};

struct Shake {
    double duration;
    double magnitude;
};

class RecordingHost : public vfx::SkillVfxHost {
public:
    RecordingParticles particles;
    RecordingCinematic cinematic;
    bool hasParticles = true;
    bool hasCinematic = true;
    bool low = false;
    QRectF view{0, 0, 1280, 720};
    std::map<long long, vfx::CasterPose> poses;
    std::vector<Shake> shakes;

    vfx::CombatVfxEmitter* combatVfx() override { return hasParticles ? &particles : nullptr; }
    vfx::CinematicVfxEmitter* cinematicVfx() override { return hasCinematic ? &cinematic : nullptr; }
    bool lowSpec() const override { return low; }
    std::optional<vfx::CasterPose> casterPose(long long casterId) const override {
        auto it = poses.find(casterId);
        if (it == poses.end()) return std::nullopt;
        return it->second;
    }
    QRectF visibleWorldRect() const override { return view; }
    void triggerCameraShake(double duration, double magnitude) override { shakes.push_back({duration, magnitude}); }
};

/// A game whose world holds one director over a recording host, stepped in frames of 1/64 s
/// (exact in binary, so stage boundaries fall on predictable frames).
class DirectorWorld {
public:
    static constexpr double kFrame = 1.0 / 64;

    explicit DirectorWorld(std::uint64_t seed = 7) {
        director = game.world().add(std::make_unique<vfx::SkillVfxDirector>(host, seed));
        game.updateTree(0);
    }

    bool play(const QString& skill, QPointF pos = {640, 360}, long long caster = 1, int duration = 0,
              int delay = 0, double intensity = 1, std::array<int, 3> rgb = {10, 20, 30}) {
        zone::SkillFxEvent event;
        event.casterId = caster;
        event.skillId = skill;
        return director->play(event, rgb[0], rgb[1], rgb[2], intensity, pos, duration, delay);
    }

    /// Advances by whole frames; each emission is stamped with the time at the end of its frame.
    void run(double seconds) { frames(int(std::lround(seconds / kFrame))); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) step(kFrame);
    }
    void step(double dt) {
        now += dt;
        host.particles.now = now;
        host.cinematic.now = now;
        game.updateTree(dt);
    }
    int timelineCount() {
        int n = 0;
        for (const auto& child : director->children())
            if (dynamic_cast<vfx::SkillTimeline*>(child.get())) ++n;
        return n;
    }

    RecordingHost host;
    game2d::Game game;
    vfx::SkillVfxDirector* director = nullptr;
    double now = 0;
};

}  // namespace effects_test
