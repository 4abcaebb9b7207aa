#pragma once

#include <QString>
#include <string_view>

namespace l10n {

/// The four display languages; every other device language shows English.
enum class Lang { En, Ja, Ko, Zh };

/// "en", "ja", "ko" or "zh".
QString langCode(Lang lang);

/// One user-visible text in the four languages (UTF-8 literals), kept beside the code that shows it:
///   constexpr l10n::LocalizedText kQuitTitle{.en = "Quit", .ko = "종료", .ja = "終了", .zh = "退出"};
/// Texts that need parameters (counts, names, particles) are functions of Lang instead.
struct LocalizedText {
    const char* en = "";
    const char* ko = "";
    const char* ja = "";
    const char* zh = "";

    /// The text of `lang`; Korean, Japanese and Chinese have their own, everything else English.
    QString in(Lang lang) const;
    std::string_view utf8(Lang lang) const;
};

}  // namespace l10n
