#pragma once

#include <QString>
#include <string_view>
#include <type_traits>

namespace l10n {

/// The four display languages; every other device language shows English.
enum class Lang { En, Ja, Ko, Zh };

/// "en", "ja", "ko" or "zh".
QString langCode(Lang lang);

/// One user-visible text in the four languages (UTF-8 literals), kept beside the code that shows it:
///   constexpr l10n::LocalizedText kQuitTitle{.en = "Quit", .ko = "종료", .ja = "終了", .zh = "退出"};
/// A text with parameters (counts, names) carries place markers %1, %2… where each language puts them:
///   constexpr l10n::LocalizedText kReplyTo{.en = "Reply to %1", .ko = "%1 님에게 답글", ...};
///   kReplyTo.format(lang, name)
struct LocalizedText {
    const char* en = "";
    const char* ko = "";
    const char* ja = "";
    const char* zh = "";

    /// The text of `lang`; Korean, Japanese and Chinese have their own, everything else English.
    QString in(Lang lang) const;
    std::string_view utf8(Lang lang) const;

    /// The text of `lang` with its place markers filled in one pass from `args` (texts or numbers), so a
    /// name that itself holds "%2" is shown as written.
    template <typename... Args>
    QString format(Lang lang, const Args&... args) const {
        return in(lang).arg(formatArg(args)...);
    }

private:
    template <typename T>
    static QString formatArg(const T& value) {
        if constexpr (std::is_arithmetic_v<T>)
            return QString::number(value);
        else
            return QString(value);
    }
};

}  // namespace l10n
