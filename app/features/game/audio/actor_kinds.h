#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace game_audio {

// The actor vocabulary that picks sound variants. The game world, the zone protocol and the character
// model share these names; the service only needs the values, in their declaration order.

/// The 41 monster archetypes, in their declaration order.
enum class ArchetypeKind {
    crusher, pulse, skitter, recon, swarm, bastion, stalker, glitch, scrap, daemon, sentinel, overlord, morak,
    zorak, rook, riot, xbot, mira, inferno, biBot, chassis, verdant, titan, mecha, riff, cleaver, dummy, raider,
    reaper, husk, siphon, yaku, bulwark, slag, hazard, azure, piston, ivory, slim, warden, gemma,
};
inline constexpr std::size_t kArchetypeCount = 41;

/// A character's gender; anything unknown reads as male.
enum class CharacterGender { male, female };

/// An actor's state; footsteps sound only while walking or running.
enum class ActorState { idle, walk, attack, hit, death, respawn, run };

/// Every archetype in declaration order.
constexpr std::array<ArchetypeKind, kArchetypeCount> allArchetypes() {
    std::array<ArchetypeKind, kArchetypeCount> kinds{};
    for (std::size_t i = 0; i < kArchetypeCount; ++i) kinds[i] = static_cast<ArchetypeKind>(i);
    return kinds;
}

/// "male" or "female".
constexpr std::string_view genderName(CharacterGender gender) {
    return gender == CharacterGender::female ? "female" : "male";
}

}  // namespace game_audio
