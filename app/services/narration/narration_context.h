#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <optional>
#include <variant>

namespace companion {

/// One value of a narration event: none, a boolean, a whole or real number, or a text.
using NarrationValue = std::variant<std::monostate, bool, qint64, double, QString>;

/// The value's text form: "true"/"false", numbers in their shortest form, texts as they are; none is empty.
QString narrationText(const NarrationValue& value);

/// Values and flags of one narration event, read by rule conditions and line placeholders.
struct NarrationContext {
    QMap<QString, NarrationValue> values;
    QSet<QString> flags;

    /// A copy whose values have `extra` added over them; the flags stay.
    NarrationContext withValues(const QMap<QString, NarrationValue>& extra) const;
};

/// Whether one condition atom holds: "name op value" compares numbers when both sides are numbers and texts
/// otherwise (only == and != for texts); a bare name is a flag; an empty atom holds; anything else fails.
bool evaluateWhen(const QString& atom, const NarrationContext& context);

/// The most UTF-16 units of one filled line, goal or note, and of a value that a rule puts into the context.
inline constexpr qsizetype kMaxNarrationLineUnits = 500;

/// The template with every "{name}" replaced by the text form of that value (nothing when absent or none);
/// none when the result would pass kMaxNarrationLineUnits, which it is never allowed to grow past.
std::optional<QString> substitute(const QString& templateText, const NarrationContext& context);

}  // namespace companion
