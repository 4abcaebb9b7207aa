#pragma once

#include <QString>
#include <optional>

#include "l10n/localized_text.h"

/// The field rules of the entry forms: each gives the message to show under its field, or none when
/// the text passes. They run only when a form is submitted.
namespace entry_rules {

/// Empty after trimming: "Enter your email"; else without "@": "Invalid email format".
std::optional<QString> emailError(const QString& text, l10n::Lang lang);
/// Fewer than 8 characters as typed (blanks count): "Enter at least 8 characters".
std::optional<QString> passwordError(const QString& text, l10n::Lang lang);
/// Fewer than 2 characters after trimming: "Enter at least 2 characters".
std::optional<QString> atLeastTwoError(const QString& text, l10n::Lang lang);

}  // namespace entry_rules
