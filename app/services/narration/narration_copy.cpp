/*
 * Turns a JSON reply into a subtitle and speech pair, and separately judges a line's language by
 * the share of Hangul among its letters. Parsing is all or nothing and does not look at the
 * language, so a caller that cares must run the second check itself.
 */
#include "services/narration/narration_copy.h"

#include "base/json.h"

namespace companion {
namespace {

bool isHangulCodePoint(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }

bool isLetter(char32_t c) {
    return isHangulCodePoint(c) || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0x3040 && c <= 0x30FF) ||
           (c >= 0x4E00 && c <= 0x9FFF);
}

// A text of blanks alone counts as missing, and the outer blanks of an accepted one are dropped.
std::optional<QString> trimmedText(const base::json::Json& object, const char* key) {
    const auto text = base::json::readQString(object, key);
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return text->trimmed();
}

}  // namespace

QString NarrationCopy::toString() const {
    return QStringLiteral("NarrationCopy(display=") + display + QStringLiteral(", speech=") + speech + ')';
}

std::optional<NarrationCopy> parseNarrationCopy(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    const auto json = base::json::parse(text->toUtf8());
    if (!json || !json->is_object()) return std::nullopt;
    const auto display = trimmedText(*json, "display_text");
    const auto speech = trimmedText(*json, "speech_text");
    if (!display || !speech) return std::nullopt;
    return NarrationCopy{*display, *speech};
}

bool narrationTextMatchesLang(const QString& text, const QString& languageCode) {
    int hangul = 0;
    int letters = 0;
    for (char32_t c : text.toStdU32String()) {
        if (!isLetter(c)) continue;
        ++letters;
        if (isHangulCodePoint(c)) ++hangul;
    }
    // Digits, punctuation and accented Latin are not counted as letters, so "123!" leaves here and
    // avoids a division by zero.
    if (letters == 0) return true;
    const double ratio = static_cast<double>(hangul) / letters;
    // Two Latin and three Hangul letters give 3/5 = 0.6, which passes for "ko" and fails
    // elsewhere.
    return languageCode == QStringLiteral("ko") ? ratio >= 0.3 : ratio <= 0.15;
}

}  // namespace companion
