/*
 * Converts small preference texts to typed values without throwing: bad text gives none, false or
 * an empty set.
 */
#include "services/stored_values.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace core::stored {

std::optional<double> fraction(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    // The toolkit reads "nan" and "inf" as numbers; a volume must be one.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    // "1.5" gives 1.0 and "-3" gives 0.0.
    return std::clamp(value, 0.0, 1.0);
}

std::optional<int> wholeNumber(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    bool ok = false;
    // Both "3.5" and "3000000000" fail here, the second because it exceeds an int.
    const int value = text->toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

bool flag(const std::optional<QString>& text) {
    return text == QLatin1String("true");
}

QSet<QString> ids(const std::optional<QString>& text) {
    if (!text) return {};
    const QStringList parts = text->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Repeated ids collapse, so "b a b" gives two.
    return QSet<QString>(parts.begin(), parts.end());
}

QString writtenIds(const QSet<QString>& ids) {
    QStringList sorted(ids.begin(), ids.end());
    // A QSet has no dependable order; sorting makes equal sets write equal text.
    sorted.sort();
    return sorted.join(QLatin1Char(' '));
}

}  // namespace core::stored
