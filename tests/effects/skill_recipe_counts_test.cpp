// Every recipe's emissions over its whole run, normal and low-spec, against the recipe tables:
// particles by sprite, large sprites and their sizes, camera shakes, and the times of timed stages.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "recording_host.h"

namespace {

using effects_test::DirectorWorld;
using Counts = std::map<std::string, int>;

// Plays each skill recipe once in a simulated world and compares everything it emitted with a
// table of expected results. A row names the skill, the normal or low-spec mode and how long to
// run, followed by the particle totals by sprite, the large sprites in order, the number of shakes
// and, for some recipes, the frames in which particles start. The test copies the row's settings
// into a `DirectorWorld`, runs it and reads the recorders of its host. `runFor` has to outlast the
// whole recipe, because the test also requires that nothing is still running at the end.
struct RecipeCase {
    const char* name;
    const char* skill;
    bool lowSpec;
    int duration;  // skill table's persistent length (0: the recipe's default)
    double runFor;
    Counts particles;
    std::vector<std::pair<std::string, double>> cinematic;  // sprite and size
    int shakes;
    /// Frames (of 1/64 s, 0 = the cast) in which particles start, for recipes without continuous emission.
    std::vector<int> stageFrames;
};

// GoogleTest uses this operator to print a parameter. With it a failure shows the case name, not
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const RecipeCase& c) { return os << c.name; }

// Totals cover the whole run, and sums such as 22 + 28 keep separate contributions to one sprite
// visible. Frame numbers convert to time by dividing by 64: in `homingMissile`, {0, 64} means
// particles start at the cast and again 1 s later. An empty frame list turns that check off. When
// a recipe changes, update its normal and its low-spec row, since their counts differ. Names must
// be unique and purely alphanumeric, because they become part of the test names.
const RecipeCase kCases[] = {
    {"generic", "skill_party_haste", false, 0, 1, {{"ring_soft", 1}, {"flash", 1}}, {}, 1, {0}},
    {"genericLow", "skill_party_mana", true, 0, 1, {{"ring_soft", 1}, {"flash", 1}}, {}, 1, {0}},
    {"scatter", "skill_scatter_burst", false, 0, 1, {{"muzzle", 1}, {"streak", 27}, {"fire", 27}}, {}, 1, {0, 1, 4, 8}},
    {"scatterLow", "skill_scatter_burst", true, 0, 1, {{"muzzle", 1}, {"streak", 8}, {"fire", 8}}, {}, 1, {0, 1, 4}},
    {"flameVortex", "skill_flame_vortex", false, 0, 2.5,
     {{"flame_patch", 22}, {"flame_tongue", 22 + 28}, {"smoke", 10}}, {{"inferno_bank", 390}}, 1, {}},
    {"flameVortexLow", "skill_flame_vortex", true, 0, 2.5,
     {{"flame_patch", 10}, {"flame_tongue", 6 + 13}}, {{"inferno_bank", 310}}, 1, {}},
    {"overcurrent", "skill_overcurrent_field", false, 0, 1,
     {{"lightning_column", 5}, {"lightning_branch", 5}, {"muzzle", 5}, {"scorch", 5}, {"streak", 40}},
     {{"thunder_column", 580}}, 1, {1, 6, 11, 17, 22}},
    {"overcurrentLow", "skill_overcurrent_field", true, 0, 1,
     {{"lightning_column", 2}, {"lightning_branch", 2}, {"muzzle", 2}, {"scorch", 2}, {"streak", 6}},
     {{"thunder_column", 470}}, 1, {1, 6}},
    {"plasmaShot", "skill_plasma_shot", false, 0, 1, {{"muzzle", 1}, {"streak", 7}, {"ring_sharp", 1}, {"glow", 7}}, {}, 1, {0}},
    {"plasmaShotLow", "skill_plasma_shot", true, 0, 1, {{"muzzle", 1}, {"streak", 4}, {"ring_sharp", 1}, {"glow", 3}}, {}, 1, {0}},
    {"homingMissile", "skill_homing_missile", false, 0, 2,
     {{"fire", 5 + 6}, {"smoke", 4}, {"ring_sharp", 1}, {"scorch", 1}, {"muzzle", 1}, {"streak", 6}, {"flame_tongue", 10}},
     {{"inferno_bank", 320}}, 2, {0, 64}},
    {"homingMissileLow", "skill_homing_missile", true, 0, 2,
     {{"fire", 2 + 2}, {"smoke", 2}, {"ring_sharp", 1}, {"scorch", 1}, {"muzzle", 1}, {"streak", 2}, {"flame_tongue", 4}},
     {{"inferno_bank", 250}}, 2, {0, 64}},
    {"orbitalStrike", "skill_orbital_strike", false, 0, 2,
     {{"ring_sharp", 2}, {"ring_soft", 1}, {"lightning_column", 1}, {"lightning_branch", 1}, {"muzzle", 1}, {"scorch", 1}, {"streak", 8}},
     {{"thunder_column", 640}}, 2, {0, 64}},
    {"orbitalStrikeLow", "skill_orbital_strike", true, 0, 2,
     {{"ring_sharp", 2}, {"ring_soft", 1}, {"lightning_column", 1}, {"lightning_branch", 1}, {"muzzle", 1}, {"scorch", 1}, {"streak", 3}},
     {{"thunder_column", 520}}, 2, {0, 64}},
    {"energyShield", "skill_energy_shield", false, 0, 1, {{"shield_hex", 5}, {"streak", 8}}, {{"hex_canopy_back", 340}}, 1, {0}},
    {"energyShieldLow", "skill_energy_shield", true, 0, 1, {{"shield_hex", 3}, {"streak", 3}}, {{"hex_canopy_back", 275}}, 1, {0}},
    // 3 opening bursts and one every 0.065 s for 10 s (153), three arms each: arms 0 and 2 draw arc a.
    {"signalJammer", "skill_signal_jammer", false, 10, 11, {{"radio_arc_a", 2 * 156}, {"radio_arc_b", 156}},
     {{"signal_helix", 380}}, 1, {}},
    {"signalJammerLow", "skill_signal_jammer", true, 10, 11, {{"radio_arc_a", 77}, {"radio_arc_b", 77}},
     {{"signal_helix", 300}}, 1, {}},
    // 14 opening slices and one every 0.08 s for 7 s (87); slashes on slices 0, 3, 6, ... of each run.
    {"dataGlitch", "skill_data_glitch", false, 7, 8, {{"glitch_bar", 3 * (14 + 87)}, {"slash_b", 5 + 29}},
     {{"glitch_rift_upright", 370}}, 1, {}},
    {"dataGlitchLow", "skill_data_glitch", true, 7, 8, {{"glitch_bar", 3 * (5 + 43)}}, {{"glitch_rift_upright", 300}}, 1, {}},
    {"hijackDrone", "skill_hijack_drone", false, 3, 4, {{"glow", 1 + 6}, {"bolt", 7}, {"star", 6}}, {}, 1, {}},
    {"hijackDroneLow", "skill_hijack_drone", true, 3, 4, {{"glow", 1 + 6}, {"bolt", 3}}, {}, 1, {}},
    {"partyHeal", "skill_party_heal", false, 0, 2, {{"ring_soft", 1}, {"ring_sharp", 1}, {"star", 18}, {"glow", 15}}, {}, 1, {0, 1, 11, 21}},
    {"partyHealLow", "skill_party_heal", true, 0, 2, {{"ring_soft", 1}, {"ring_sharp", 1}, {"star", 6}, {"glow", 4}}, {}, 1, {0, 1, 11}},
    {"partyAttack", "skill_party_attack", false, 0, 1, {{"ring_sharp", 1}, {"muzzle", 1}, {"streak", 7}, {"fire", 7}}, {}, 1, {0}},
    {"partyAttackLow", "skill_party_attack", true, 0, 1, {{"ring_sharp", 1}, {"muzzle", 1}, {"streak", 3}, {"fire", 3}}, {}, 1, {0}},
    {"partyCrit", "skill_party_crit", false, 0, 1, {{"ring_sharp", 2}, {"streak", 6}, {"star", 4}}, {}, 1, {0}},
    {"partyCritLow", "skill_party_crit", true, 0, 1, {{"ring_sharp", 2}, {"streak", 3}, {"star", 4}}, {}, 1, {0}},
    {"partyDefense", "skill_party_defense", false, 0, 2, {{"ring_soft", 1}, {"shield_hex", 7}},
     {{"hex_canopy_back", 370}}, 1, {0, 1, 3, 6, 9, 12, 15, 18}},
    {"partyDefenseLow", "skill_party_defense", true, 0, 2, {{"ring_soft", 1}, {"shield_hex", 4}},
     {{"hex_canopy_back", 300}}, 1, {0, 1, 3, 6, 9}},
};

// Holds no state of its own. Every case builds a new world inside the test body, so recorded
// emissions can't carry over from one recipe to another.
class SkillRecipeCounts : public ::testing::TestWithParam<RecipeCase> {};

/// The emissions per frame as a readable timeline, for the failure message.
std::string timeline(const effects_test::RecordingParticles& p) {
    // Both levels are ordered maps, so frames print in time order and sprites alphabetically,
    // which makes two timelines easy to compare.
    std::map<int, Counts> byFrame;
    // Dividing the recorded time by the frame length gives the frame number. The result is
    // rounded, not truncated, because a tiny floating-point error just under 11 would otherwise be
    // counted as frame 10.
    for (const auto& r : p.records) ++byFrame[int(std::lround(r.time / DirectorWorld::kFrame))][r.sprite];
    std::ostringstream out;
    for (const auto& [frame, counts] : byFrame) {
        out << "  frame " << frame << ":";
        for (const auto& [sprite, n] : counts) out << ' ' << sprite << " x" << n;
        out << '\n';
    }
    return out.str();
}

// Particle totals are compared as whole maps, so a sprite the table doesn't list fails the case
// just as a wrong count does.
TEST_P(SkillRecipeCounts, emitsTheTabledParticlesLargeSpritesAndShakesOverItsRun) {
    const RecipeCase& c = GetParam();
    DirectorWorld world;
    // The mode has to be set before `play`, because the cast itself already emits particles, in
    // frame 0 for many recipes.
    world.host.low = c.lowSpec;
    // If the skill doesn't start, the case stops here, since every later comparison would only
    // report missing emissions.
    ASSERT_TRUE(world.play(c.skill, {640, 360}, 1, c.duration));
    // The run is longer than the effect: `signalJammer` lasts 10 s and runs for 11, which leaves
    // time for the clean-up checked at the end.
    world.run(c.runFor);

    EXPECT_EQ(world.host.particles.countsBySprite(), c.particles) << timeline(world.host.particles);
    std::vector<std::pair<std::string, double>> cinematic;
    for (const auto& r : world.host.cinematic.records) {
        // A large sprite must keep its size from start to end. That is why one number per sprite
        // is enough in the table.
        EXPECT_EQ(r.emission.startSize, r.emission.endSize) << r.sprite;
        cinematic.emplace_back(r.sprite, r.emission.startSize);
    }
    // Unlike the particle totals, this is a list, so the order of the large sprites counts too,
    // and their sizes must match exactly.
    EXPECT_EQ(cinematic, c.cinematic);
    EXPECT_EQ(int(world.host.shakes.size()), c.shakes);
    // Recipes with continuous emission leave the list empty, as they would start particles in too
    // many frames to be worth listing.
    if (!c.stageFrames.empty()) {
        // The set merges all particles that start in one frame and sorts the frames, so the result
        // can be compared directly with the row's ascending list. For `partyHeal` the 35 particles
        // reduce to the frames 0, 1, 11 and 21.
        std::set<int> frames;
        for (const auto& r : world.host.particles.records) frames.insert(int(std::lround(r.time / DirectorWorld::kFrame)));
        EXPECT_EQ(std::vector<int>(frames.begin(), frames.end()), c.stageFrames) << timeline(world.host.particles);
    }
    // Everything has ended: no timeline is left behind and nothing persists.
    EXPECT_EQ(world.timelineCount(), 0);
    // Checked for timed skills as well: once the duration is over, the director must have dropped
    // its persistent entry by itself.
    EXPECT_TRUE(world.director->persistent().empty());
}

// Makes one test per table row and names it after the row, so a single recipe can be selected by
// name. A new row is picked up without any change here.
INSTANTIATE_TEST_SUITE_P(EveryRecipe, SkillRecipeCounts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
