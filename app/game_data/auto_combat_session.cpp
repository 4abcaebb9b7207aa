/*
 * Copies, serialises, prints, compares and hashes the state of automatic combat. Only copyWith
 * limits the roaming range to 0..10; fromJson keeps a stored range outside it until the next copy.
 * Reading fails for a non-object or a wrongly typed "mode", while other unusable fields fall back
 * to their defaults.
 */
#include "game_data/auto_combat_session.h"

#include <QHashFunctions>
#include <algorithm>

namespace game {

AutoCombatSession AutoCombatSession::copyWith(const Changes& changes) const {
    AutoCombatSession next = *this;
    if (changes.mode) next.mode = *changes.mode;
    // The outer optional says whether to change the anchor, the inner one is the new anchor or
    // none, so one level of unwrapping is right here.
    if (changes.huntHereAnchorCm) next.huntHereAnchorCm = *changes.huntHereAnchorCm;
    // The clamp also runs when no range is given: copying a session that was read with range 25
    // brings it to 10.
    next.huntMoveRangeM = std::clamp(changes.huntMoveRangeM.value_or(huntMoveRangeM), 0, 10);
    return next;
}

nlohmann::ordered_json AutoCombatSession::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["v"] = 2;
    json["mode"] = hud::name(mode).toStdString();
    // Both coordinates are written or neither, as fromJson ignores an anchor that has only one.
    if (huntHereAnchorCm) {
        json["hx"] = huntHereAnchorCm->x();
        json["hy"] = huntHereAnchorCm->y();
    }
    json["rangeM"] = huntMoveRangeM;
    if (expedition) json["exp"] = true;
    return json;
}

JsonResult<AutoCombatSession> AutoCombatSession::fromJson(const base::json::Json& json) {
    if (!json.is_object()) return JsonTypeError{"auto_combat_session", "object"};
    const base::json::Json* modeValue = base::json::member(json, "mode");
    // A null "mode" passes this check just as a missing one does.
    if (modeValue != nullptr && !modeValue->is_null() && !modeValue->is_string()) {
        return JsonTypeError{"mode", "text"};
    }
    AutoCombatSession session;
    session.mode = hud::autoCombatModeFromName(base::json::readQString(json, "mode"));
    const auto x = base::json::readNumber(json, "hx");
    const auto y = base::json::readNumber(json, "hy");
    if (x && y) session.huntHereAnchorCm = QPointF(*x, *y);
    const base::json::Json* range = base::json::member(json, "rangeM");
    const auto rangeM = range != nullptr ? truncatedInt(*range) : std::nullopt;
    // Clamped while still 64 bits wide, so the cast to int cannot wrap: 5000000000 becomes
    // 2147483647.
    session.huntMoveRangeM = rangeM ? static_cast<int>(std::clamp<std::int64_t>(*rangeM, INT32_MIN, INT32_MAX)) : 1;
    session.expedition = base::json::readBool(json, "exp").value_or(false);
    return session;
}

QString AutoCombatSession::toString() const {
    const QString anchor = huntHereAnchorCm ? QStringLiteral("(%1,%2)").arg(huntHereAnchorCm->x()).arg(huntHereAnchorCm->y())
                                            : QStringLiteral("null");
    return QStringLiteral("AutoCombatSession(mode: %1, huntHere: %2, rangeM: %3, expedition: %4)")
        .arg(hud::name(mode), anchor, QString::number(huntMoveRangeM),
             expedition ? QStringLiteral("true") : QStringLiteral("false"));
}

bool AutoCombatSession::operator==(const AutoCombatSession& other) const {
    // QPointF's own == is approximate. Comparing the coordinates exactly keeps equality in step
    // with qHash, which hashes the exact doubles.
    const bool sameAnchor = huntHereAnchorCm.has_value() == other.huntHereAnchorCm.has_value() &&
                            (!huntHereAnchorCm || (huntHereAnchorCm->x() == other.huntHereAnchorCm->x() &&
                                                   huntHereAnchorCm->y() == other.huntHereAnchorCm->y()));
    return mode == other.mode && sameAnchor && huntMoveRangeM == other.huntMoveRangeM && expedition == other.expedition;
}

std::size_t qHash(const AutoCombatSession& session, std::size_t seed) {
    // A missing anchor hashes like one at (0, 0). That is a permitted collision, since operator==
    // still tells the two apart.
    const double x = session.huntHereAnchorCm ? session.huntHereAnchorCm->x() : 0.0;
    const double y = session.huntHereAnchorCm ? session.huntHereAnchorCm->y() : 0.0;
    return qHashMulti(seed, static_cast<int>(session.mode), x, y, session.huntMoveRangeM, session.expedition);
}

}  // namespace game
