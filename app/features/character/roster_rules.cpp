/*
 * Decides where a loaded character list leads without navigating or logging itself: both come back
 * in the decision. The rules run in order and the first that applies returns, after setting its
 * flag so that a later build of the list stays put.
 */
#include "features/character/roster_rules.h"

namespace character {

QList<Character> visibleCharacters(const QList<Character>& listed) {
    QList<Character> visible;
    for (const Character& c : listed)
        if (!c.name().startsWith(QLatin1String("bot_"))) visible.append(c);
    return visible;
}

RosterRunFlags& rosterRunFlags() {
    static RosterRunFlags flags;
    return flags;
}

void markAutoEnterConsumed() { rosterRunFlags().autoEnterConsumed = true; }

RosterDecision decideRosterEntry(const RosterInputs& in, RosterRunFlags& flags) {
    RosterDecision out;
    const QList<Character> visible = visibleCharacters(in.listed);
    // 1: a guest without any character goes to creation, once per run.
    if (!flags.guestRedirectDone && !in.launchCredentials && in.guest && in.listed.isEmpty()) {
        flags.guestRedirectDone = true;
        out.location = QStringLiteral("/characters/new");
        return out;
    }
    // 2: the last played visible character, else the first.
    if (!flags.autoEnterConsumed && !in.launchCredentials && !in.launchCharacter && !visible.isEmpty()) {
        flags.autoEnterConsumed = true;
        // The pointer refers into the local list, which outlives its use. With a and b visible,
        // last played b gives "/play/b"; an id that is hidden or gone leaves the first, "/play/a".
        const Character* chosen = &visible.first();
        for (const Character& c : visible)
            if (in.lastPlayedId && c.id() == *in.lastPlayedId) chosen = &c;
        out.location = QStringLiteral("/play/") + chosen->id();
        return out;
    }
    // 3: the launch character by its exact name, hidden ones included.
    if (!flags.autoEnterConsumed && in.launchCharacter) {
        for (const Character& c : in.listed) {
            if (c.name() != *in.launchCharacter) continue;
            flags.autoEnterConsumed = true;
            out.location = QStringLiteral("/play/") + c.id();
            return out;
        }
        // Only the log line is limited to once. autoEnterConsumed stays false on a miss, so a
        // later list that has the character still enters it.
        if (!flags.launchMissLogged) {
            flags.launchMissLogged = true;
            QStringList names;
            for (const Character& c : in.listed) names.append(c.name());
            out.logLine = QStringLiteral("--character \"") + *in.launchCharacter + QStringLiteral("\" 미발견 — 캐릭터 목록: [") +
                          names.join(QStringLiteral(", ")) + QStringLiteral("]");
        }
    }
    return out;
}

}  // namespace character
