/*
 * Turns the party panel's density into its stored name and back through one shared table, so both
 * directions use the same spellings.
 */
#include "game_data/party_hud_mode.h"

#include "game_data/enum_names.h"

namespace hud {

namespace {
// Kept in the order of the enumerators.
constexpr std::array<const char*, 2> kPartyHudModeNames{"compact", "detailed"};
}  // namespace

QString name(PartyHudDensity density) {
    return enumName(density, kPartyHudModeNames);
}

QString toString(PartyHudDensity density) {
    return QStringLiteral("PartyHudDensity.") + name(density);
}

std::optional<PartyHudDensity> partyHudDensityFromName(const QString& stored) {
    return enumFromName<PartyHudDensity>(stored, kPartyHudModeNames);
}

}  // namespace hud
