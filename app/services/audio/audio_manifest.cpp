/*
 * Works out file paths for sound cues from fixed tables and naming patterns, without looking at
 * the disk. pathsFor() sends each cue to a helper for its group, which picks a folder from the
 * actor's weapon set, gender or archetype and lists the numbered variants in it.
 * buildAllSfxPaths() spells out the preload list with the same tables and helpers where it can.
 * The two must agree, because the audio service plays an effect only if its exact path was
 * preloaded.
 */
#include "services/audio/audio_manifest.h"

#include <array>

namespace game_audio {

namespace {

using A = ArchetypeKind;

// Archetypes that share a folder; every archetype not listed has a folder of its own name.
struct SharedFolder {
    const char* folder;
    std::initializer_list<ArchetypeKind> members;
};
// The first group that contains an archetype decides its folder. biBot has to be listed although
// it leads its own group, since the folder is spelled "bibot" and the name table would give
// "biBot".
const std::array<SharedFolder, 4> kSharedFolders = {{
    {"crusher",
     {A::crusher, A::titan, A::mecha, A::cleaver, A::dummy, A::reaper, A::bulwark, A::slag, A::warden}},
    {"skitter", {A::skitter, A::raider, A::husk, A::siphon, A::yaku, A::azure, A::ivory}},
    {"scrap", {A::scrap, A::chassis}},
    {"bibot", {A::biBot, A::verdant, A::riff, A::hazard, A::piston, A::slim, A::gemma}},
}};

// Indexed by the enum value, so the order must match ArchetypeKind. Only the names of archetypes
// outside the shared groups end up in a path.
constexpr std::array<const char*, kArchetypeCount> kArchetypeNames = {
    "crusher", "pulse",    "skitter",  "recon",   "swarm", "bastion", "stalker", "glitch",  "scrap",
    "daemon",  "sentinel", "overlord", "morak",   "zorak", "rook",    "riot",    "xbot",    "mira",
    "inferno", "biBot",    "chassis",  "verdant", "titan", "mecha",   "riff",    "cleaver", "dummy",
    "raider",  "reaper",   "husk",     "siphon",  "yaku",  "bulwark", "slag",    "hazard",  "azure",
    "piston",  "ivory",    "slim",     "warden",  "gemma"};

const char* const kSetFolders[] = {"vector", "quantum", "chrome"};
// Same order as the cues uiClick to uiClose, because singleFile() indexes it by the distance from
// uiClick.
const char* const kUiFiles[] = {"click", "confirm", "cancel", "error", "open", "close"};
// Feeds the preload list only; singleFile() and critFiles() spell these names again, so a renamed
// file has to change in both places.
const char* const kRewardFiles[] = {"level_up.mp3", "crit_hit.ogg",   "potion_drink.mp3",
                                    "item_get.mp3", "boss_death.mp3", "shield_on.mp3"};
const char* const kSkillFiles[] = {"scatter", "flame",  "overcurrent", "shield",  "jammer",
                                   "glitch",  "plasma", "missile",     "orbital", "drone"};

/// `pattern` with "%1" replaced by the two-digit variant numbers 00 to count - 1.
QStringList variants(const QString& pattern, int count) {
    QStringList paths;
    // The number is padded with zeros to two digits, so a count of 3 gives 00, 01 and 02. A count
    // of 0 gives an empty list.
    for (int n = 0; n < count; ++n) paths << pattern.arg(n, 2, 10, QLatin1Char('0'));
    return paths;
}

QString genderFolder(std::optional<CharacterGender> gender) {
    return character::genderName(gender.value_or(CharacterGender::male));
}

bool isWeaponSet(int setIndex) {
    return setIndex >= 1 && setIndex <= 3;
}

// Written out because the extension changes from mp3 to ogg at variant 03, which a single pattern
// cannot express.
const QStringList kDefaultAttacks = {
    "sfx/weapon/pc_default/attack_00.mp3", "sfx/weapon/pc_default/attack_01.mp3",
    "sfx/weapon/pc_default/attack_02.mp3", "sfx/weapon/pc_default/attack_03.ogg",
    "sfx/weapon/pc_default/attack_04.ogg", "sfx/weapon/pc_default/attack_05.ogg"};

QStringList walkFiles() {
    return variants(QStringLiteral("sfx/footstep/walk_%1.mp3"), 10);
}

// Set 0 picks from three hit files of the gender folder and sets 1 to 3 from two files of their
// own folder. Any other index, such as 7, falls back to the gender folder but uses just its first
// two files.
QStringList pcHitFiles(std::optional<CharacterGender> gender, int setIndex) {
    if (setIndex == 0) return variants("sfx/pc/" + genderFolder(gender) + "/hit_%1.mp3", 3);
    if (isWeaponSet(setIndex))
        return variants("sfx/pc/" + AudioManifest::setFolder(setIndex) + "/hit_%1.mp3", 2);
    return variants("sfx/pc/" + genderFolder(gender) + "/hit_%1.mp3", 2);
}

QStringList mobFiles(AudioCue cue, std::optional<ArchetypeKind> archetype) {
    const QString folder = "sfx/mob/" + AudioManifest::mobFolder(archetype);
    if (cue == AudioCue::mobHit) return {folder + "/hit_00.mp3"};
    if (cue == AudioCue::mobDeath) return {folder + "/death_00.mp3"};
    // The recon folder counts one attack file, every other folder two. A missing archetype
    // compares unequal to recon and so gets two, in the crusher folder.
    return variants(folder + "/attack_%1.mp3", archetype == ArchetypeKind::recon ? 1 : 2);
}

QStringList weaponFiles(AudioCue cue, int setIndex) {
    const QString folder = "sfx/weapon/" + AudioManifest::setFolder(setIndex);
    if (cue == AudioCue::pcAttackHit) return variants(folder + "/impact_%1.mp3", 3);
    if (setIndex == 0) return kDefaultAttacks;
    // An index outside 0 to 3 also arrives here: setFolder() turns it into "pc_default", so it
    // draws from the first three default attacks instead of all six.
    return variants(folder + "/attack_%1.mp3", 3);
}

QStringList critFiles(int setIndex) {
    // The default weapon set has no crit file of its own: every set but the three named ones takes the
    // shared critical-hit sound, as its other weapon sounds fall back to the defaults.
    if (isWeaponSet(setIndex)) return {"sfx/weapon/" + AudioManifest::setFolder(setIndex) + "/crit_00.ogg"};
    return {QStringLiteral("sfx/reward/crit_hit.ogg")};
}

// Relies on the enum order: uiError is 13 and uiClick 10, so index 3 gives "error"; skillJammer is
// 28 and skillScatter 24, so index 4 gives "jammer". The second range has no upper end, so a cue
// added after skillDrone needs an entry in kSkillFiles, or the index runs past the array.
QStringList singleFile(AudioCue cue) {
    const auto index = static_cast<std::size_t>(cue);
    if (cue >= AudioCue::uiClick && cue <= AudioCue::uiClose)
        return {QStringLiteral("sfx/ui/%1.mp3")
                    .arg(kUiFiles[index - static_cast<std::size_t>(AudioCue::uiClick)])};
    if (cue >= AudioCue::skillScatter)
        return {QStringLiteral("sfx/skill/%1.ogg")
                    .arg(kSkillFiles[index - static_cast<std::size_t>(AudioCue::skillScatter)])};
    switch (cue) {
        case AudioCue::rewardLevelUp:
            return {"sfx/reward/level_up.mp3"};
        case AudioCue::potionDrink:
            return {"sfx/reward/potion_drink.mp3"};
        case AudioCue::rewardItem:
            return {"sfx/reward/item_get.mp3"};
        case AudioCue::bossDeath:
            return {"sfx/reward/boss_death.mp3"};
        case AudioCue::shieldOn:
            return {"sfx/reward/shield_on.mp3"};
        default:
            return {};
    }
}

QStringList buildAllSfxPaths() {
    QStringList all = walkFiles();
    all << kDefaultAttacks << variants("sfx/weapon/pc_default/impact_%1.mp3", 3);
    for (const char* set : kSetFolders) {
        const QString folder = QStringLiteral("sfx/weapon/") + set;
        all << variants(folder + "/attack_%1.mp3", 3) << variants(folder + "/impact_%1.mp3", 3)
            << folder + "/crit_00.ogg";
    }
    for (CharacterGender gender : {CharacterGender::male, CharacterGender::female}) {
        const QString folder = "sfx/pc/" + genderFolder(gender);
        all << variants(folder + "/hit_%1.mp3", 3) << variants(folder + "/death_%1.mp3", 2)
            << folder + "/respawn.mp3";
    }
    for (const char* set : kSetFolders) all << variants(QStringLiteral("sfx/pc/") + set + "/hit_%1.mp3", 2);
    for (const char* file : kUiFiles) all << QStringLiteral("sfx/ui/%1.mp3").arg(file);
    for (const char* file : kRewardFiles) all << QStringLiteral("sfx/reward/") + file;
    for (const char* file : kSkillFiles) all << QStringLiteral("sfx/skill/%1.ogg").arg(file);
    // Archetypes that share a folder add the same paths again, which the preload skips. The
    // monsters give 41 times 4 entries less recon's missing second attack, 163 in all, on top of
    // the 80 before them; the 20 distinct folders hold 79 different files.
    for (ArchetypeKind kind : allArchetypes())
        all << mobFiles(AudioCue::mobAttack, kind) << mobFiles(AudioCue::mobHit, kind)
            << mobFiles(AudioCue::mobDeath, kind);
    return all;
}

}  // namespace

SoundCategory AudioManifest::categoryOf(AudioCue cue) {
    return cueTraits(cue).category;
}

double AudioManifest::volumeFor(AudioCue cue) {
    return cueTraits(cue).volume;
}

QString AudioManifest::setFolder(int setIndex) {
    // Sets count from 1 and the table from 0, so set 2 reads entry 1, "quantum". The range check
    // must come first to keep the index inside the table.
    return isWeaponSet(setIndex) ? QString::fromLatin1(kSetFolders[setIndex - 1])
                                 : QStringLiteral("pc_default");
}

QString AudioManifest::mobFolder(std::optional<ArchetypeKind> archetype) {
    const ArchetypeKind kind = archetype.value_or(ArchetypeKind::crusher);
    for (const auto& shared : kSharedFolders)
        for (ArchetypeKind member : shared.members)
            if (member == kind) return QString::fromLatin1(shared.folder);
    return QString::fromLatin1(kArchetypeNames[static_cast<std::size_t>(kind)]);
}

QStringList AudioManifest::pathsFor(AudioCue cue, std::optional<ArchetypeKind> archetype,
                                    std::optional<CharacterGender> gender, int setIndex) {
    const QString pc = "sfx/pc/" + genderFolder(gender);
    switch (cue) {
        case AudioCue::pcWalk:
        case AudioCue::pcRun:
            return walkFiles();
        case AudioCue::pcAttack:
        case AudioCue::pcAttackHit:
            return weaponFiles(cue, setIndex);
        case AudioCue::pcHit:
            return pcHitFiles(gender, setIndex);
        case AudioCue::pcDeath:
            return variants(pc + "/death_%1.mp3", 2);
        case AudioCue::pcRespawn:
            return {pc + "/respawn.mp3"};
        case AudioCue::mobAttack:
        case AudioCue::mobHit:
        case AudioCue::mobDeath:
            return mobFiles(cue, archetype);
        case AudioCue::bgmField:
        case AudioCue::bgmCombat:
            // Music is requested by track path through the audio service's playTrack(), so play()
            // finds no file for these cues and returns.
            return {};
        case AudioCue::critHit:
            return critFiles(setIndex);
        default:
            return singleFile(cue);
    }
}

const QStringList& AudioManifest::allSfxPaths() {
    // Built on the first call and kept for the rest of the program, so callers may hold the
    // reference.
    static const QStringList paths = buildAllSfxPaths();
    return paths;
}

}  // namespace game_audio
