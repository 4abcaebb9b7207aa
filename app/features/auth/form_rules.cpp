/*
 * Checks form input without keeping state, returning the first broken rule's message in the
 * caller's language.
 */
#include "features/auth/form_rules.h"

#include "features/auth/entry_texts.h"

namespace entry_rules {

std::optional<QString> emailError(const QString& text, l10n::Lang lang) {
    if (text.trimmed().isEmpty()) return entry_texts::kEnterEmail.in(lang);
    if (!text.contains(QLatin1Char('@'))) return entry_texts::kInvalidEmail.in(lang);
    return std::nullopt;
}

std::optional<QString> passwordError(const QString& text, l10n::Lang lang) {
    // QString::size() counts UTF-16 units, so an emoji outside the basic plane counts as two and
    // four of them pass.
    if (text.size() < 8) return entry_texts::kAtLeast8.in(lang);
    return std::nullopt;
}

std::optional<QString> atLeastTwoError(const QString& text, l10n::Lang lang) {
    if (text.trimmed().size() < 2) return entry_texts::kAtLeast2.in(lang);
    return std::nullopt;
}

}  // namespace entry_rules
