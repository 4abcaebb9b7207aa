/*
 * Reads the character name from the state variant without throwing on other alternatives.
 */
#include "state/zone_session_state.h"

namespace zone {

QString currentCharacterName(const ZoneSessionState& state) {
    const auto* connected = std::get_if<ZoneSessionConnected>(&state);
    return connected ? connected->name : QString();
}

}  // namespace zone
