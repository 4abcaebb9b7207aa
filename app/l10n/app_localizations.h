#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "l10n/display_locale.h"
#include "l10n/localized_text.h"

namespace l10n {

/// The message set of one display language: its locale name and one message per catalogue text.
/// Exactly four concrete sets exist (English, Japanese, Korean, Chinese); a set holds no state
/// besides its language, and a new one is made each time a language is loaded. Screens, sheets and
/// the game ask `lang()` which of the four it is and pick their own texts beside their code.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    Lang lang() const { return lang_; }
    /// "en", "ja", "ko" or "zh".
    QString localeName() const { return langCode(lang_); }

    /// The application's title shown by the platform.
    QString appTitle() const;
    /// Close confirmation: its title (also the confirming button), its two messages and "Cancel".
    QString exitTitle() const;
    QString exitMessageZoneLive() const;
    QString exitMessage() const;
    QString cancel() const;

    /// Sign-in and sign-up failures.
    QString authErrorNotRegistered() const;
    QString authErrorWrongPassword() const;
    QString authErrorInUse() const;
    QString authErrorCheckInput() const;
    QString authErrorNoConnection() const;
    QString authErrorGeneric() const;

protected:
    explicit AppLocalizations(Lang lang) : lang_(lang) {}

private:
    Lang lang_;
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    AppLocalizationsEn() : AppLocalizations(Lang::En) {}
};
class AppLocalizationsJa final : public AppLocalizations {
public:
    AppLocalizationsJa() : AppLocalizations(Lang::Ja) {}
};
class AppLocalizationsKo final : public AppLocalizations {
public:
    AppLocalizationsKo() : AppLocalizations(Lang::Ko) {}
};
class AppLocalizationsZh final : public AppLocalizations {
public:
    AppLocalizationsZh() : AppLocalizations(Lang::Zh) {}
};

/// Language codes of the supported locales, in order: "en", "ja", "ko", "zh".
QStringList supportedLanguageCodes();
/// True when the locale's language code is one of the supported ones.
bool isSupportedLocale(const Locale& locale);

/// The set of a display language.
std::unique_ptr<AppLocalizations> appLocalizationsFor(Lang lang);

/// A looked-up message set, or the reason there is none.
struct AppLocalizationsLookup {
    std::unique_ptr<AppLocalizations> set;
    QString error;
};

/// The set for the locale's language code (script and country are not considered, so every
/// Chinese variant gets the one Chinese set). Any other language is an error naming the locale;
/// a display locale from resolveDisplayLocale never leads there.
AppLocalizationsLookup lookupAppLocalizations(const Locale& locale);

}  // namespace l10n
