#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Token conventions shared by every decoder of zone server lines.
namespace zone::tokens {

/// A decimal integer with an optional sign that fits 64 bits; anything else counts as missing.
std::optional<std::int64_t> parseInt64(QStringView text);
/// As parseInt64, but a value outside the 32-bit range also counts as missing.
std::optional<int> parseInt(QStringView text);

/// Token i as an integer; none when missing or not an integer.
std::optional<std::int64_t> int64At(const QStringList& t, qsizetype i);
std::optional<int> intAt(const QStringList& t, qsizetype i);
/// Token i as an integer, or `fallback` when missing or not an integer.
int intOr(const QStringList& t, qsizetype i, int fallback);
/// Token i, or `fallback` when missing.
QString textOr(const QStringList& t, qsizetype i, const QString& fallback = {});

/// The most code points a character name holds.
inline constexpr int kPlayerNameMaxCodePoints = 16;

/// A player name as it enters from any stream of the zone: cut to kPlayerNameMaxCodePoints, so that no
/// screen lays out a name the server or another player made huge (a surrogate pair counts as one).
QString cutToPlayerName(QString name);
/// A player name field: "-" is the empty name and "_" stands for a space; cut as cutToPlayerName.
QString playerName(const QString& token);
/// A user-id field: "-" is the empty id.
QString userId(const QString& token);
/// Tokens from `from` to the end joined by single spaces ("" when there are none).
QString joinFrom(const QStringList& t, qsizetype from);

/// Walks a list token "a,b:3,...": "-" or "" is empty and empty items are skipped. An item without
/// ":" goes to `bare(id)`; "id:n" (split at the first ":") goes to `counted(id, n)` when id is not empty.
template <typename Bare, typename Counted>
void forEachListItem(const QString& token, Bare bare, Counted counted) {
    if (token.isEmpty() || token == QLatin1String("-")) return;
    for (const QString& item : token.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon < 0)
            bare(item);
        else if (colon > 0)
            counted(item.left(colon), QStringView(item).mid(colon + 1));
    }
}

}  // namespace zone::tokens
