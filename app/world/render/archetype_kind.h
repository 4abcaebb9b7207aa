#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>

#include "services/audio/actor_kinds.h"

namespace game {

/// The 41 monster archetypes in their wire order (the audio service picks sound folders by them too).
using ArchetypeKind = game_audio::ArchetypeKind;
using game_audio::kArchetypeCount;

/// The kind at a snapshot's archetype index; an index outside 0..40 reads as crusher.
ArchetypeKind archetypeFromIndex(int index);
/// The kind's own name ("crusher", "biBot").
QString archetypeName(ArchetypeKind kind);
/// Text form in log lines: "ArchetypeKind." and the name.
QString archetypeToString(ArchetypeKind kind);
/// Display name ("Crusher", "BiBot").
QString archetypeDisplayName(ArchetypeKind kind);
/// The display names in index order.
const QStringList& kAllArchetypeWireNames();
/// The actor sheet a monster of this kind shows, regular or boss.
QString archetypeSheetName(ArchetypeKind kind, bool boss);

/// Names the sheet of a monster: its archetype and boss flag.
struct AnimKey {
    ArchetypeKind archetype = ArchetypeKind::crusher;
    bool boss = false;
    bool operator==(const AnimKey&) const = default;
};
/// The world's cache key of monster sheets has the same shape.
using MobAnimKey = AnimKey;

inline std::size_t qHash(const AnimKey& key, std::size_t seed = 0) {
    return (static_cast<std::size_t>(key.archetype) * 2 + (key.boss ? 1 : 0)) ^ seed;
}

}  // namespace game

template <>
struct std::hash<game::AnimKey> {
    std::size_t operator()(const game::AnimKey& key) const noexcept { return qHash(key); }
};
