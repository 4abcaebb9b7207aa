/*
 * Checks a character name locally and turns the text of a failed save into a message for the
 * player. Both functions return a text in the requested language and keep no state between calls.
 */
#include "features/character/character_name_rule.h"

#include <QRegularExpression>

#include "features/character/character_texts.h"

namespace character {

std::optional<QString> characterNameError(const QString& text, l10n::Lang lang) {
    // Built once and reused. The trim below also removes a final line feed, which "$" alone would
    // let through.
    static const QRegularExpression kAllowed(
        QStringLiteral("^[A-Za-z0-9\\x{AC00}-\\x{D7A3}\\x{3131}-\\x{314E}\\x{314F}-\\x{3163} _-]+$"));
    const QString name = text.trimmed();
    // Length is tested before characters, so "!" reports the length and "a!" reports the
    // characters.
    if (name.size() < 2) return character_texts::kAtLeast2.in(lang);
    if (name.size() > 16) return character_texts::kAtMost16.in(lang);
    if (!kAllowed.match(name).hasMatch()) return character_texts::kAllowed.in(lang);
    return std::nullopt;
}

QString friendlyCharacterError(const QString& failureText, l10n::Lang lang) {
    struct Rule {
        const char* substring;
        const l10n::LocalizedText* message;
    };
    // Searched from the top with case-sensitive matching, so the earlier row wins when a text
    // contains two of these substrings.
    static const Rule kRules[] = {
        {"name already used", &character_texts::kNameInUse},
        {"invalid characters", &character_texts::kInvalidChars},
        {"character name must be", &character_texts::kNameLength},
        {"slot full", &character_texts::kSlotsFull},
        {"gender must be one of", &character_texts::kBadGender},
        {"authenticated session required", &character_texts::kExpired},
        {"UNAUTHENTICATED", &character_texts::kExpired},
    };
    for (const Rule& rule : kRules)
        if (failureText.contains(QLatin1String(rule.substring))) return rule.message->in(lang);
    return character_texts::kSaveFailed.in(lang);
}

}  // namespace character
