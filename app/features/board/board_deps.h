#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "state/board_repository.h"

namespace board {

/// What the board screens read at the moment of each action.
struct BoardDeps {
    /// The repository of the current session; none while signed out.
    std::function<std::optional<social::BoardRepository>()> repository;
    /// The signed-in player's user id; empty while signed out.
    std::function<QString()> myUserId;
    /// The guest gate: true when the player is a guest (its notice has been shown).
    std::function<bool()> blockIfGuest;
    /// The connected character's name; empty without a zone connection.
    std::function<QString()> characterName;
};

}  // namespace board
