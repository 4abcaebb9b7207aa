/*
 * Parses the basic fields that the line decoders share: integers, names, ids and trailing text.
 * Indexed readers check the range first, so a decoder may ask for a token beyond the end of a
 * short line and get none or a fallback.
 */
#include "protocol/zone_tokens.h"

#include <limits>

namespace zone::tokens {

std::optional<std::int64_t> parseInt64(QStringView text) {
    bool ok = false;
    // Only plain decimal digits with one optional sign; no blanks, no base prefixes.
    qsizetype start = (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) ? 1 : 0;
    // Rejects empty text and also a lone sign, where size and start are both 1.
    if (text.size() <= start) return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    // The loop has checked the characters, so this can fail only on overflow, as with
    // 9223372036854775808, one above the 64-bit maximum.
    const qlonglong value = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<int> parseInt(QStringView text) {
    const auto value = parseInt64(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<std::int64_t> int64At(const QStringList& t, qsizetype i) {
    if (i < 0 || i >= t.size()) return std::nullopt;
    return parseInt64(t[i]);
}

std::optional<int> intAt(const QStringList& t, qsizetype i) {
    if (i < 0 || i >= t.size()) return std::nullopt;
    return parseInt(t[i]);
}

int intOr(const QStringList& t, qsizetype i, int fallback) {
    return intAt(t, i).value_or(fallback);
}

QString textOr(const QStringList& t, qsizetype i, const QString& fallback) {
    return i >= 0 && i < t.size() ? t[i] : fallback;
}

QString cutToPlayerName(QString name) {
    qsizetype end = 0;
    for (int codePoints = 0; end < name.size() && codePoints < kPlayerNameMaxCodePoints; ++codePoints) {
        // A surrogate pair advances two units but counts once, so 20 emoji of two units each are
        // cut at unit 32, never inside a pair. An unpaired surrogate counts as one.
        const bool pair = name[end].isHighSurrogate() && end + 1 < name.size() && name[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    name.truncate(end);
    return name;
}

QString playerName(const QString& token) {
    if (token == QLatin1String("-")) return {};
    return cutToPlayerName(token).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString userId(const QString& token) {
    return token == QLatin1String("-") ? QString() : token;
}

QString joinFrom(const QStringList& t, qsizetype from) {
    if (from >= t.size()) return {};
    return t.mid(from).join(QLatin1Char(' '));
}

}  // namespace zone::tokens
