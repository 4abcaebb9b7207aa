#pragma once

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "game_data/character.h"
#include "nakama/failure.h"
#include "state/character_repository.h"

namespace state {

/// The current character repository (none while signed out), read anew each time.
using CharacterRepositoryReader = std::function<std::shared_ptr<const CharacterRepository>()>;
/// The account controller's forced session refresh: true when a new session is in place.
using SessionRefresher = std::function<QCoro::Task<bool>()>;

/// The value of the characters provider: the empty listing while signed out, else the listing;
/// after a failed listing one forced refresh and, when it succeeds and a repository exists again,
/// exactly one more listing. The first failure stands when the refresh or the repository is missing.
QCoro::Task<nakama::Result<character::CharacterListResult>> loadCharacters(CharacterRepositoryReader repository,
                                                                           SessionRefresher refreshNow);

}  // namespace state
