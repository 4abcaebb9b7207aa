#pragma once

#include <QString>
#include <optional>

namespace testpeers {

/// The stand-in service's translation of the companion's narration: the client's shipped rule lines
/// (Korean) into "English", "Japanese" or "Simplified Chinese", with the values filled into them kept.
/// A line may be several rule lines joined by a blank. None for a line it does not know.
std::optional<QString> translateNarrationLine(const QString& line, const QString& target);

}  // namespace testpeers
