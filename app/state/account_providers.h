#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "nakama/session.h"
#include "state/character_repository.h"
#include "state/characters_listing.h"
#include "state/control_settings_repository.h"
#include "state/expedition_repository.h"
#include "ui/provider.h"
#include "ui/provider_family.h"

namespace state {

/// The account controller's session value: the session while signed in (also while a sign-in runs
/// or after one failed), none while signed out. Created again for every new session value (sign-in,
/// refresh, sign-out), and with it every provider that watches it.
extern const ui::Provider<std::optional<nakama::Session>> currentSessionProvider;

/// The character repository of the current session; none while signed out.
extern const ui::Provider<std::shared_ptr<const CharacterRepository>> characterRepositoryProvider;

/// The expedition repository of the current session; none while signed out.
extern const ui::Provider<std::shared_ptr<const ExpeditionRepository>> expeditionRepositoryProvider;

/// The account's characters: the empty listing while signed out, else the repository's listing with
/// one forced session refresh and one retry after a failure. Computed again whenever the repository
/// is replaced, and when a screen invalidates it after creating, editing or deleting a character;
/// the replacement that its own refresh causes keeps the running computation (still one retry).
extern const ui::Provider<std::shared_ptr<CharactersListing>> charactersProvider;

/// The control-settings repository of the current session for one character id; none while signed out.
extern const ui::ProviderFamily<QString, std::shared_ptr<const ControlSettingsRepository>>
    controlSettingsRepositoryProvider;

}  // namespace state
