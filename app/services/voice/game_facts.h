#pragma once

#include <QString>

namespace companion {

/// The fixed facts of the game that the companion may state, as Korean Markdown sections: the valid zones,
/// the monsters of each zone, the monsters' base statistics, levelling, where items come from, and quests.
/// Both the system prompt with game data and the knowledge tool's answer are built from it.
QString gameFactsText();

/// Level of the strongest monster that spawns in the field.
inline constexpr int kHighestSpawnLevel = 125;

}  // namespace companion
