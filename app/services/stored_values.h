#pragma once

#include <QSet>
#include <QString>
#include <optional>

// Readers of the small values the client keeps in its preferences and reads back at start: whatever
// another program or a damaged file left under a key reads as a value in range or as none.
namespace core::stored {

/// A fraction such as a volume: a finite number, clamped to 0..1; none for anything else (no value,
/// not a number, not finite).
std::optional<double> fraction(const std::optional<QString>& text);
/// A whole number in the 32-bit range; none for anything else.
std::optional<int> wholeNumber(const std::optional<QString>& text);
/// A flag, written as "true": set only when the text is exactly that.
bool flag(const std::optional<QString>& text);
/// Ids kept separated by blanks (ids hold none), empty ones skipped.
QSet<QString> ids(const std::optional<QString>& text);
/// How `ids` are written: sorted, separated by single blanks.
QString writtenIds(const QSet<QString>& ids);

}  // namespace core::stored
