/*
 * Looks up the town characters by id and gives their name, greeting and voice, with a fallback for
 * an unknown id. The display language comes from a callback that the application installs with
 * setUiLangSource; currentUiLang calls it anew each time, so a language change shows at the next
 * call.
 */
#include "game_data/npc_catalog.h"

#include <utility>

namespace catalogs {

namespace {

constexpr int kDefaultVoiceSid = 4;

// A function-local static is built on first use, so the source can be set even during static
// initialization in another source file.
UiLangSource& uiLangSource() {
    static UiLangSource source;
    return source;
}

// Exact match: "KO" or "ko-KR" counts as English.
bool isKorean(const QString& lang) {
    return lang == u"ko";
}

}  // namespace

constinit const NpcCatalog kNpcCatalog{{{
    {1, "oskel", "Oskel", "Oskel", "안녕, 나는 Oskel이야. 무엇을 도와 줄까?",
     "Hi, I'm Oskel. How can I help you?", 4},
    {2, "jackie", "재키", "Jackie", "안녕, 나는 재키야. 무엇을 도와 줄까?",
     "Hi, I'm Jackie. How can I help you?", 2},
    {3, "pete", "피트", "Pete", "안녕, 나는 피트야. 무엇을 도와 줄까?", "Hi, I'm Pete. How can I help you?",
     6},
    {4, "vangar", "뱅가", "Vangar", "안녕, 나는 뱅가야. 무엇을 도와 줄까?",
     "Hi, I'm Vangar. How can I help you?", 7},
    {5, "swat", "스왓", "Swat", "안녕, 나는 스왓이야. 무엇을 도와 줄까?", "Hi, I'm Swat. How can I help you?",
     8},
    {6, "astra", "아스트라", "Astra", "안녕, 나는 아스트라야. 무엇을 도와 줄까?",
     "Hi, I'm Astra. How can I help you?", 0},
}}};

const NpcDef* NpcCatalog::find(int id) const {
    for (const NpcDef& row : rows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

void setUiLangSource(UiLangSource source) {
    uiLangSource() = std::move(source);
}

QString currentUiLang() {
    const UiLangSource& source = uiLangSource();
    // An empty optional compares unequal to Ko, so a missing source and a missing screen both end
    // in English.
    const std::optional<l10n::Lang> lang = source ? source() : std::nullopt;
    return lang == l10n::Lang::Ko ? QStringLiteral("ko") : QStringLiteral("en");
}

QString npcDisplayName(int id, const QString& lang) {
    const NpcDef* npc = kNpcCatalog.find(id);
    if (!npc) return QStringLiteral("NPC");
    return QString::fromUtf8(isKorean(lang) ? npc->nameKo : npc->nameEn);
}

QString npcGreeting(int id, const QString& lang) {
    if (const NpcDef* npc = kNpcCatalog.find(id)) {
        return QString::fromUtf8(isKorean(lang) ? npc->greetingKo : npc->greetingEn);
    }
    return isKorean(lang) ? QStringLiteral("안녕, 무엇을 도와 줄까?")
                          : QStringLiteral("Hi, how can I help you?");
}

int npcVoiceSid(int id) {
    const NpcDef* npc = kNpcCatalog.find(id);
    // Tests the row and not the number: id 6 gives speaker 0, while id 9 has no row and gives 4.
    return npc ? npc->voiceSid : kDefaultVoiceSid;
}

}  // namespace catalogs
