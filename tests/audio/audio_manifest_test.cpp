/*
 * Pins the tables that turn sound cues into files, volumes and names. Fixed rows first check the
 * exact list pathsFor gives for chosen cues, archetypes, genders and weapon sets. A sweep over the
 * inputs then ties pathsFor to allSfxPaths in both directions, so a cue and the preload list
 * cannot drift apart unnoticed. The last tests check the category and volume of cues and the
 * names, defaults and translated labels of SoundCategory. The tests share no state and can run in
 * any order.
 */
#include "services/audio/audio_manifest.h"

#include <gtest/gtest.h>

#include <QSet>

#include "services/audio/sound_category.h"

namespace {

using game_audio::ArchetypeKind;
using game_audio::AudioCue;
using game_audio::AudioManifest;
using game_audio::CharacterGender;
using game_audio::SoundCategory;

// One row of the table: the four arguments of pathsFor and the exact list it must return. An empty
// optional stands for a caller that has no archetype or gender to give, which is a valid request
// with its own fallback.
struct PathsCase {
    const char* label;
    AudioCue cue;
    std::optional<ArchetypeKind> archetype;
    std::optional<CharacterGender> gender;
    int setIndex;
    QStringList expected;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// PathsCase. Without it a failing row would be printed as raw bytes instead of its label.
void PrintTo(const PathsCase& c, std::ostream* os) {
    *os << c.label;
}

// Adds nothing of its own; it exists to bind the parameter type to the suite name used by TEST_P
// and the instantiation below.
class ManifestPaths : public ::testing::TestWithParam<PathsCase> {};

// Comparing whole QStringLists checks length and order as well as content, so a missing, extra or
// swapped variant fails.
TEST_P(ManifestPaths, givesTheCandidateFilesInVariantOrder) {
    const PathsCase& c = GetParam();
    EXPECT_EQ(AudioManifest::pathsFor(c.cue, c.archetype, c.gender, c.setIndex), c.expected);
}

// Shared by the rows and by the sweep further down; the rows convert them to optionals.
const auto kMale = CharacterGender::male;
const auto kFemale = CharacterGender::female;

// The rows cover the fallbacks as well as the plain lookups. Set 4 has no folder of its own: its
// attack uses three pc_default files where set 0 uses six, and its hit falls back to the gender's
// files, or male when no gender is given. Set 1 replaces the gender's hit files with the vector
// ones, while the death row passes set 2 and still gets the female files. A mob attack without an
// archetype sounds like the titan, from the crusher folder. Music cues give an empty list, which
// is a normal answer and not an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestPaths,
    ::testing::Values(
        PathsCase{"default attack",
                  AudioCue::pcAttack,
                  {},
                  {},
                  0,
                  {"sfx/weapon/pc_default/attack_00.mp3", "sfx/weapon/pc_default/attack_01.mp3",
                   "sfx/weapon/pc_default/attack_02.mp3", "sfx/weapon/pc_default/attack_03.ogg",
                   "sfx/weapon/pc_default/attack_04.ogg", "sfx/weapon/pc_default/attack_05.ogg"}},
        PathsCase{"quantum attack",
                  AudioCue::pcAttack,
                  {},
                  {},
                  2,
                  {"sfx/weapon/quantum/attack_00.mp3", "sfx/weapon/quantum/attack_01.mp3",
                   "sfx/weapon/quantum/attack_02.mp3"}},
        PathsCase{"fourth set attack",
                  AudioCue::pcAttack,
                  {},
                  {},
                  4,
                  {"sfx/weapon/pc_default/attack_00.mp3", "sfx/weapon/pc_default/attack_01.mp3",
                   "sfx/weapon/pc_default/attack_02.mp3"}},
        PathsCase{"chrome impact",
                  AudioCue::pcAttackHit,
                  {},
                  {},
                  3,
                  {"sfx/weapon/chrome/impact_00.mp3", "sfx/weapon/chrome/impact_01.mp3",
                   "sfx/weapon/chrome/impact_02.mp3"}},
        PathsCase{"hit, default set, female",
                  AudioCue::pcHit,
                  {},
                  kFemale,
                  0,
                  {"sfx/pc/female/hit_00.mp3", "sfx/pc/female/hit_01.mp3", "sfx/pc/female/hit_02.mp3"}},
        PathsCase{"hit, vector set",
                  AudioCue::pcHit,
                  {},
                  kFemale,
                  1,
                  {"sfx/pc/vector/hit_00.mp3", "sfx/pc/vector/hit_01.mp3"}},
        PathsCase{"hit, fourth set, no gender",
                  AudioCue::pcHit,
                  {},
                  {},
                  4,
                  {"sfx/pc/male/hit_00.mp3", "sfx/pc/male/hit_01.mp3"}},
        PathsCase{"death",
                  AudioCue::pcDeath,
                  {},
                  kFemale,
                  2,
                  {"sfx/pc/female/death_00.mp3", "sfx/pc/female/death_01.mp3"}},
        PathsCase{"respawn without gender", AudioCue::pcRespawn, {}, {}, 0, {"sfx/pc/male/respawn.mp3"}},
        PathsCase{"recon attack",
                  AudioCue::mobAttack,
                  ArchetypeKind::recon,
                  {},
                  0,
                  {"sfx/mob/recon/attack_00.mp3"}},
        PathsCase{"titan attack",
                  AudioCue::mobAttack,
                  ArchetypeKind::titan,
                  {},
                  0,
                  {"sfx/mob/crusher/attack_00.mp3", "sfx/mob/crusher/attack_01.mp3"}},
        PathsCase{"attack without archetype",
                  AudioCue::mobAttack,
                  {},
                  {},
                  0,
                  {"sfx/mob/crusher/attack_00.mp3", "sfx/mob/crusher/attack_01.mp3"}},
        PathsCase{"gemma hit", AudioCue::mobHit, ArchetypeKind::gemma, {}, 0, {"sfx/mob/bibot/hit_00.mp3"}},
        PathsCase{"chassis death",
                  AudioCue::mobDeath,
                  ArchetypeKind::chassis,
                  {},
                  0,
                  {"sfx/mob/scrap/death_00.mp3"}},
        PathsCase{"walk",
                  AudioCue::pcRun,
                  {},
                  {},
                  0,
                  {"sfx/footstep/walk_00.mp3", "sfx/footstep/walk_01.mp3", "sfx/footstep/walk_02.mp3",
                   "sfx/footstep/walk_03.mp3", "sfx/footstep/walk_04.mp3", "sfx/footstep/walk_05.mp3",
                   "sfx/footstep/walk_06.mp3", "sfx/footstep/walk_07.mp3", "sfx/footstep/walk_08.mp3",
                   "sfx/footstep/walk_09.mp3"}},
        PathsCase{"field music has no files", AudioCue::bgmField, {}, {}, 0, {}},
        PathsCase{"combat music has no files", AudioCue::bgmCombat, {}, {}, 0, {}},
        PathsCase{"crit, default set", AudioCue::critHit, {}, {}, 0, {"sfx/reward/crit_hit.ogg"}},
        PathsCase{"crit, vector set", AudioCue::critHit, {}, {}, 1, {"sfx/weapon/vector/crit_00.ogg"}},
        PathsCase{"crit, fourth set takes the shared crit",
                  AudioCue::critHit,
                  {},
                  {},
                  4,
                  {"sfx/reward/crit_hit.ogg"}},
        PathsCase{"ui close", AudioCue::uiClose, {}, {}, 0, {"sfx/ui/close.mp3"}},
        PathsCase{"item reward", AudioCue::rewardItem, {}, {}, 0, {"sfx/reward/item_get.mp3"}},
        PathsCase{"shield skill", AudioCue::skillShield, {}, {}, 0, {"sfx/skill/shield.ogg"}},
        PathsCase{"drone skill", AudioCue::skillDrone, {}, {}, 0, {"sfx/skill/drone.ogg"}}));

// The list is flat and keeps repeats, so its length and its number of distinct paths are checked
// separately. The positions below mark where groups begin; adding or removing a file shifts the
// later ones and means changing these numbers.
TEST(AudioManifest, preloadListHasItsLengthDistinctPathsAndOrder) {
    const QStringList& all = AudioManifest::allSfxPaths();
    EXPECT_EQ(all.size(), 243);
    // 243 entries less 159 distinct paths leaves 84 repeats. The service test expects 159 loads
    // for the same reason.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 159);
    EXPECT_EQ(all.front(), "sfx/footstep/walk_00.mp3");
    // The ten walk files take 0 to 9, so the default attacks start at 10. Their six files end at
    // 15, which puts the first impact at 16, and three impacts later the vector set starts at 19.
    EXPECT_EQ(all[10], "sfx/weapon/pc_default/attack_00.mp3");
    EXPECT_EQ(all[16], "sfx/weapon/pc_default/impact_00.mp3");
    EXPECT_EQ(all[19], "sfx/weapon/vector/attack_00.mp3");
    EXPECT_EQ(all[25], "sfx/weapon/vector/crit_00.ogg");
    EXPECT_EQ(all[40], "sfx/pc/male/hit_00.mp3");
    EXPECT_EQ(all[52], "sfx/pc/vector/hit_00.mp3");
    EXPECT_EQ(all[58], "sfx/ui/click.mp3");
    EXPECT_EQ(all[64], "sfx/reward/level_up.mp3");
    EXPECT_EQ(all[70], "sfx/skill/scatter.ogg");
    EXPECT_EQ(all[80], "sfx/mob/crusher/attack_00.mp3");
    EXPECT_EQ(all.back(), "sfx/mob/bibot/death_00.mp3");
}

// Walks the argument space of pathsFor and compares what it can return with the preload list,
// first path by path and then as whole sets.
TEST(AudioManifest, everyPathOfEveryCueIsInThePreloadList) {
    const QStringList& all = AudioManifest::allSfxPaths();
    const QSet<QString> preload(all.begin(), all.end());
    // The list starts with nullopt so that the fallback for a missing archetype is swept together
    // with the real kinds.
    std::vector<std::optional<ArchetypeKind>> archetypes = {std::nullopt};
    for (ArchetypeKind kind : game_audio::allArchetypes()) archetypes.push_back(kind);
    // Gathers the paths seen in the sweep, for the reverse check after the loops.
    QSet<QString> reached;
    // The index is cast straight to AudioCue, so the enumerators must run without gaps from 0 to
    // kAudioCueCount - 1. The set values -1 and 5 lie just outside the 0 to 4 used in the rows
    // above, so an index out of range must also end at a preloaded file.
    for (std::size_t c = 0; c < game_audio::kAudioCueCount; ++c)
        for (const auto& archetype : archetypes)
            for (std::optional<CharacterGender> gender :
                 {std::optional<CharacterGender>{}, std::optional(kMale), std::optional(kFemale)})
                for (int set : {-1, 0, 1, 2, 3, 4, 5})
                    for (const QString& path :
                         AudioManifest::pathsFor(static_cast<AudioCue>(c), archetype, gender, set)) {
                        // A path outside the list would not be loaded at start, and its cue would
                        // then stay silent.
                        EXPECT_TRUE(preload.contains(path)) << path.toStdString();
                        reached.insert(path);
                    }
    // The loop has shown that what is reached is preloaded; equality adds the other direction and
    // catches a listed file that no combination of arguments can ask for.
    EXPECT_EQ(reached, preload) << "every preloaded file is some cue's file";
}

// Samples one cue for each of four categories and two volumes, then checks one rule across the
// whole cue range.
TEST(AudioManifest, categoriesAndVolumesFollowTheCueTable) {
    EXPECT_EQ(AudioManifest::categoryOf(AudioCue::bgmCombat), SoundCategory::bgm);
    EXPECT_EQ(AudioManifest::categoryOf(AudioCue::pcRun), SoundCategory::footstep);
    EXPECT_EQ(AudioManifest::categoryOf(AudioCue::mobAttack), SoundCategory::attack);
    EXPECT_EQ(AudioManifest::categoryOf(AudioCue::pcHit), SoundCategory::effects);
    EXPECT_DOUBLE_EQ(AudioManifest::volumeFor(AudioCue::critHit), 0.95);
    EXPECT_DOUBLE_EQ(AudioManifest::volumeFor(AudioCue::skillShield), 0.85);
    // Master scales the other categories. With loudness as cue times master times category, a cue
    // filed under master would count that volume twice.
    for (std::size_t c = 0; c < game_audio::kAudioCueCount; ++c)
        EXPECT_NE(AudioManifest::categoryOf(static_cast<AudioCue>(c)), SoundCategory::master);
    // The text carries the type name as a prefix, unlike the bare names that categoryNamed
    // accepts.
    EXPECT_EQ(game_audio::cueText(AudioCue::skillDrone), "AudioCue.skillDrone");
}

// Covers both directions between a category and its text, the default volumes, and a label in each
// of four languages.
TEST(SoundCategory, namesDefaultsAndLabels) {
    EXPECT_EQ(game_audio::categoryNamed("footstep"), SoundCategory::footstep);
    // The lookup is case-sensitive, and an unknown name gives nullopt instead of some default
    // category.
    EXPECT_EQ(game_audio::categoryNamed("Master"), std::nullopt);
    EXPECT_EQ(game_audio::categoryText(SoundCategory::bgm), "SoundCategory.bgm");
    // The music tests build on these two defaults: 0.33 x 0.6 = 0.198 is the volume of a track
    // once it has faded in.
    EXPECT_DOUBLE_EQ(game_audio::defaultVolume(SoundCategory::master), 0.33);
    EXPECT_DOUBLE_EQ(game_audio::defaultVolume(SoundCategory::bgm), 0.6);
    EXPECT_EQ(game_audio::label(SoundCategory::bgm, l10n::AppLocalizationsJa()), "BGM");
    EXPECT_EQ(game_audio::label(SoundCategory::effects, l10n::AppLocalizationsKo()),
              QStringLiteral("효과음"));
    EXPECT_EQ(game_audio::label(SoundCategory::master, l10n::AppLocalizationsZh()), QStringLiteral("总音量"));
    EXPECT_EQ(game_audio::label(SoundCategory::footstep, l10n::AppLocalizationsEn()), "Footsteps");
}

}  // namespace
