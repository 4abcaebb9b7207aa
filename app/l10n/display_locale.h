#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

namespace l10n {

/// A locale as language, script and country codes. The language code is kept in its preferred
/// form: deprecated subtags are replaced as the IANA language subtag registry says ("iw" -> "he").
struct Locale {
    QString languageCode;
    QString scriptCode;
    QString countryCode;

    explicit Locale(QString language = QStringLiteral("en"), QString script = {}, QString country = {});

    /// From a tag such as "ko", "zh-Hant-TW" or "de_DE" (the first part is the language).
    static Locale fromTag(QStringView tag);
    /// From Qt's locale (the device locale is QLocale::system()).
    static Locale fromQLocale(const QLocale& locale);

    /// "zh_Hant_TW", "ko", ...
    QString toString() const;
    bool operator==(const Locale&) const = default;
};

/// The preferred value of a deprecated language subtag, or the code itself (lower case).
QString canonicalLanguageCode(QStringView code);

/// The display locale for a device locale: Korean, Japanese or Chinese as the language alone,
/// English for every other language and for no locale at all.
Locale resolveDisplayLocale(const std::optional<Locale>& deviceLocale);

}  // namespace l10n
