#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "game_data/character.h"

namespace character {

/// The listed characters whose name does not begin with "bot_", in the server's order.
QList<Character> visibleCharacters(const QList<Character>& listed);

/// The run's once-only flags of the character list; all false at start and never reset while the
/// application runs.
struct RosterRunFlags {
    bool autoEnterConsumed = false;
    bool launchMissLogged = false;
    bool guestRedirectDone = false;
};
/// The process's flags.
RosterRunFlags& rosterRunFlags();
/// No automatic entry any more: the game page calls it whenever it is created.
void markAutoEnterConsumed();

/// What a roster build with the list loaded does by itself.
struct RosterDecision {
    /// Where to go after the frame: "/characters/new" or "/play/<id>"; none to stay.
    std::optional<QString> location;
    /// A line to log (the launch character's miss), or none.
    std::optional<QString> logLine;
};

/// The three checks of a loaded list, in order (guest without characters, last played, launch
/// character), updating the flags as they act.
struct RosterInputs {
    QList<Character> listed;
    bool launchCredentials = false;
    std::optional<QString> launchCharacter;
    bool guest = false;
    std::optional<QString> lastPlayedId;
};
RosterDecision decideRosterEntry(const RosterInputs& inputs, RosterRunFlags& flags);

}  // namespace character
