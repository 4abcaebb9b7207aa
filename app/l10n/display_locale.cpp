/*
 * Turns language tags and Qt locales into Locale values and reduces a device locale to one the
 * client can display. Construction passes the language through canonicalLanguageCode, so later
 * comparisons can be exact; script and country are stored as given.
 */
#include "l10n/display_locale.h"

#include <QStringList>
#include <array>
#include <utility>

namespace l10n {

namespace {

// Deprecated language subtags with a preferred value in the IANA language subtag registry
// (the two-letter ones and a selection of three-letter ones).
constexpr std::array<std::pair<const char*, const char*>, 15> kDeprecatedLanguages{{
    {"in", "id"},
    {"iw", "he"},
    {"ji", "yi"},
    {"jw", "jv"},
    {"mo", "ro"},
    {"aam", "aas"},
    {"drh", "khk"},
    {"drw", "prs"},
    {"kzj", "dtp"},
    {"ktr", "dtp"},
    {"tdu", "dtp"},
    {"mst", "mry"},
    {"myt", "mry"},
    {"tnf", "prs"},
    {"yos", "zom"},
}};

// English is not listed: resolveDisplayLocale ends there for whatever this rejects.
bool isDisplayLanguage(const QString& code) {
    return code == QLatin1String("ko") || code == QLatin1String("ja") || code == QLatin1String("zh");
}

}  // namespace

Locale::Locale(QString language, QString script, QString country)
    : languageCode(canonicalLanguageCode(language)),
      scriptCode(std::move(script)),
      countryCode(std::move(country)) {}

// "IW" is lowered to "iw" and gives "he". One lookup is enough, since no preferred value in the
// table is itself a deprecated key.
QString canonicalLanguageCode(QStringView code) {
    const QString lower = code.toString().toLower();
    for (const auto& [deprecated, preferred] : kDeprecatedLanguages)
        if (lower == QLatin1String(deprecated)) return QString::fromLatin1(preferred);
    return lower;
}

Locale Locale::fromTag(QStringView tag) {
    QString text = tag.toString();
    text.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QStringList parts = text.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    // The empty string is passed explicitly, because the constructor's default language is "en"
    // and would hide that the tag named none.
    if (parts.isEmpty()) return Locale(QString());
    QString script;
    QString country;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // A four-character part counts as the script only before a country is found. "zh-Hant-TW"
        // gives script "Hant" and country "TW", "de_DE" just the country "DE"; parts after the
        // country are ignored.
        if (parts[i].size() == 4 && script.isEmpty() && country.isEmpty())
            script = parts[i];
        else if (country.isEmpty())
            country = parts[i];
    }
    return Locale(parts.first(), script, country);
}

Locale Locale::fromQLocale(const QLocale& locale) {
    // These two name no real language, so the code stays empty and resolveDisplayLocale falls back
    // to English.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return Locale(QString());
    return Locale(QLocale::languageToCode(locale.language()), QLocale::scriptToCode(locale.script()),
                  QLocale::territoryToCode(locale.territory()));
}

QString Locale::toString() const {
    QStringList parts{languageCode};
    // Empty parts are skipped so that no stray underscore appears.
    if (!scriptCode.isEmpty()) parts.append(scriptCode);
    if (!countryCode.isEmpty()) parts.append(countryCode);
    return parts.join(QLatin1Char('_'));
}

Locale resolveDisplayLocale(const std::optional<Locale>& deviceLocale) {
    if (deviceLocale && isDisplayLanguage(deviceLocale->languageCode))
        return Locale(deviceLocale->languageCode);
    return Locale(QStringLiteral("en"));
}

}  // namespace l10n
