// Fuzz target: a character object from the game server must be read or refused, never crash, and what is
// read must survive its own JSON form unchanged (but for the level, which is never written).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json.h"
#include "game_data/character.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = base::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) return 0;
    const auto character = character::Character::fromJson(*value);
    if (!character) return 0;
    const auto again = character::Character::fromJson(character->toJson());
    if (!again || again->id() != character->id() || again->name() != character->name() ||
        again->gender() != character->gender() || again->createdAt() != character->createdAt() ||
        again->level() != 1) {
        std::abort();
    }
    return 0;
}
