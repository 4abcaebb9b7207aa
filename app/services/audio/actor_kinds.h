#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "game_data/character.h"
#include "protocol/snapshot.h"

namespace game_audio {

using character::CharacterGender;

// The actor vocabulary that picks sound variants; the states are the zone protocol's own.

/// The 41 monster archetypes, in their declaration order.
// clang-format off
enum class ArchetypeKind {
    crusher, pulse, skitter, recon, swarm, bastion, stalker, glitch, scrap, daemon, sentinel, overlord, morak,
    zorak, rook, riot, xbot, mira, inferno, biBot, chassis, verdant, titan, mecha, riff, cleaver, dummy, raider,
    reaper, husk, siphon, yaku, bulwark, slag, hazard, azure, piston, ivory, slim, warden, gemma,
};
// clang-format on
inline constexpr std::size_t kArchetypeCount = 41;

/// An actor's state as the zone reports it; footsteps sound only while walking or running.
using ActorState = zone::ActorState;

/// Every archetype in declaration order.
constexpr std::array<ArchetypeKind, kArchetypeCount> allArchetypes() {
    std::array<ArchetypeKind, kArchetypeCount> kinds{};
    for (std::size_t i = 0; i < kArchetypeCount; ++i) kinds[i] = static_cast<ArchetypeKind>(i);
    return kinds;
}

}  // namespace game_audio
