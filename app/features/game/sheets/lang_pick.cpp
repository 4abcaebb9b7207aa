/*
 * Resolves a four-language text to one QString, trying the requested language first and then a
 * fixed order, with null entries skipped just like empty ones.
 */
#include "features/game/sheets/lang_pick.h"

namespace sheets {

namespace {
bool has(const char* entry) { return entry != nullptr && *entry != '\0'; }
}  // namespace

QString pick(const l10n::LocalizedText& map, const QString& languageCode) {
    // An unknown code such as "fr" leaves this null, so has() rejects it and the fallback loop
    // decides.
    const char* wanted = languageCode == QLatin1String("ko")   ? map.ko
                         : languageCode == QLatin1String("en") ? map.en
                         : languageCode == QLatin1String("ja") ? map.ja
                         : languageCode == QLatin1String("zh") ? map.zh
                                                               : nullptr;
    if (has(wanted)) return QString::fromUtf8(wanted);
    for (const char* entry : {map.ko, map.en, map.ja, map.zh})
        if (has(entry)) return QString::fromUtf8(entry);
    return {};
}

}  // namespace sheets
