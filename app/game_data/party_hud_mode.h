#pragma once

#include <QString>
#include <optional>

namespace hud {

/// How much the party panel shows of each member.
enum class PartyHudDensity { compact, detailed };

/// "compact" or "detailed", the stored form.
QString name(PartyHudDensity density);
/// "PartyHudDensity." followed by the name.
QString toString(PartyHudDensity density);
/// None for an unknown stored name (the density then stays as it is).
std::optional<PartyHudDensity> partyHudDensityFromName(const QString& name);

}  // namespace hud
