/*
 * Maps a display language to its code and to its field of a text, with English as the way out of
 * both switches.
 */
#include "l10n/localized_text.h"

namespace l10n {

QString langCode(Lang lang) {
    switch (lang) {
        case Lang::Ja: return QStringLiteral("ja");
        case Lang::Ko: return QStringLiteral("ko");
        case Lang::Zh: return QStringLiteral("zh");
        case Lang::En: break;
    }
    return QStringLiteral("en");
}

// The view refers to the field's own characters, not a copy, so it must not outlive them.
std::string_view LocalizedText::utf8(Lang lang) const {
    switch (lang) {
        case Lang::Ja: return ja;
        case Lang::Ko: return ko;
        case Lang::Zh: return zh;
        case Lang::En: break;
    }
    return en;
}

QString LocalizedText::in(Lang lang) const {
    const std::string_view text = utf8(lang);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace l10n
