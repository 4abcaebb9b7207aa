/*
 * Checks a finished reply by substring search on lower-cased text and reports what it finds
 * without altering the reply.
 */
#include "services/ai_chat/reply_guard.h"

namespace companion {
namespace {

bool replyHasAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (text.contains(QString::fromUtf8(word))) return true;
    }
    return false;
}

}  // namespace

QStringList findSuspiciousTerms(const QString& reply) {
    static const QStringList terms{"폐허",    "던전",   "드래곤", "슬라임", "오크", "고블린", "좀비",   "골렘",
                                   "엘프",    "dungeon", "dragon", "slime",  "orc",  "goblin", "zombie", "golem"};
    const QString lower = reply.toLower();
    QStringList found;
    for (const QString& term : terms) {
        if (lower.contains(term.toLower())) found << term.toLower();
    }
    return found;
}

bool repliesExpWhereNone(const QString& reply, bool noExpAnywhere) {
    if (!noExpAnywhere) return false;
    const QString lower = reply.toLower();
    // A reply is flagged when it mentions EXP with neither a refusal word nor a digit 0: "강남에서 EXP
    // 많이 줘" is flagged, "EXP 0" is not.
    if (!replyHasAny(lower, {"경험치", "exp", "xp"})) return false;
    if (replyHasAny(lower, {"없", "불가", "추천하지", "어렵"})) return false;
    return !lower.contains('0');
}

}  // namespace companion
