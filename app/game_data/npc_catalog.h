#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "l10n/localized_text.h"

namespace catalogs {

/// One of the six town characters. Their names and greetings exist in Korean and English only.
struct NpcDef {
    int id;           // catalog id, carried by the zone snapshot
    const char* key;  // names the character's assets
    const char* nameKo;
    const char* nameEn;
    const char* greetingKo;
    const char* greetingEn;
    int voiceSid;  // speaker of the speech synthesizer; 0 is a real speaker
};

/// A town character's animation state, in wire order (0..4).
enum class NpcState { idle, look, talk, walk, wave };

/// The six town characters in catalog-id order; `find` gives nullptr for an id without a row.
struct NpcCatalog {
    std::array<NpcDef, 6> rows;

    const NpcDef* find(int id) const;
    auto begin() const { return rows.begin(); }
    auto end() const { return rows.end(); }
    static constexpr std::size_t size() { return 6; }
};
extern const NpcCatalog kNpcCatalog;

/// Where `currentUiLang` reads the display language of the current screen: none while no screen is built.
using UiLangSource = std::function<std::optional<l10n::Lang>()>;
/// Installs the source (the application wires it to its router's locale); an empty function clears it.
void setUiLangSource(UiLangSource source);

/// "ko" when the current screen shows Korean, else "en" (also before any screen exists).
QString currentUiLang();

/// The name in Korean for `lang` "ko", else English; "NPC" for an id without a row.
QString npcDisplayName(int id, const QString& lang = currentUiLang());
/// The greeting in Korean for `lang` "ko", else English; a generic greeting for an id without a row.
QString npcGreeting(int id, const QString& lang);
/// The character's speaker id; 4 for an id without a row.
int npcVoiceSid(int id);

}  // namespace catalogs
