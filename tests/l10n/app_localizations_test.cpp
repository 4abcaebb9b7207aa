/*
 * Checks how the display language is chosen and how texts are looked up and filled in. A device
 * tag becomes a Locale through fromTag(), resolveDisplayLocale() reduces it to en, ja, ko or zh,
 * and lookupAppLocalizations() gives the set for a locale. The two treat unknown languages
 * differently: resolving falls back to English, while the lookup returns no set and an error.
 * LocalizedText holds one pattern per language and puts numbered arguments into it.
 */
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

#include "l10n/display_locale.h"

namespace {

using l10n::Lang;
using l10n::Locale;

struct ResolveCase {
    const char* device;  // nullptr: no device locale
    const char* display;
};

TEST(DisplayLocale, deviceLocalesResolveToTheFourLanguagesElseEnglish) {
    const ResolveCase cases[] = {
        {"ko_KR", "ko"},
        {"ja_JP", "ja"},
        {"zh_TW", "zh"},
        {"zh_CN", "zh"},
        {"zh-Hant-TW", "zh"},
        {"de_DE", "en"},
        {"fr", "en"},
        {nullptr, "en"},
        {"en_US", "en"},
        {"KO", "ko"},
        {"iw_IL", "en"},  // deprecated code: replaced ("he") first,
                          // still English
        {"in", "en"},
        {"", "en"},
    };
    for (const auto& c : cases) {
        // nullopt, not an empty tag, stands for a device without a locale; the empty tag is a case
        // of its own, and both end in English.
        const std::optional<Locale> device =
            c.device ? std::optional<Locale>(Locale::fromTag(QString::fromLatin1(c.device))) : std::nullopt;
        const Locale display = l10n::resolveDisplayLocale(device);
        EXPECT_EQ(display, Locale(QString::fromLatin1(c.display))) << (c.device ? c.device : "(none)");
        EXPECT_TRUE(display.scriptCode.isEmpty());
        EXPECT_TRUE(display.countryCode.isEmpty());
    }
}

TEST(DisplayLocale, deprecatedLanguageSubtagsAreReplaced) {
    EXPECT_EQ(Locale::fromTag(u"iw_IL").languageCode, "he");
    EXPECT_EQ(Locale::fromTag(u"in").languageCode, "id");
    EXPECT_EQ(Locale::fromTag(u"ji").languageCode, "yi");
    EXPECT_EQ(Locale::fromTag(u"jw").languageCode, "jv");
    EXPECT_EQ(Locale::fromTag(u"mo").languageCode, "ro");
    // Hant is read as the script and TW as the country. toString() below joins the parts with an
    // underscore even though the tag came with a hyphen.
    EXPECT_EQ(Locale::fromTag(u"zh-Hant-TW"), Locale("zh", "Hant", "TW"));
    EXPECT_EQ(Locale::fromTag(u"ko-KR").toString(), "ko_KR");
}

TEST(DisplayLocale, theSystemLocaleOfQtMapsToCodes) {
    EXPECT_EQ(Locale::fromQLocale(QLocale(QLocale::Korean, QLocale::SouthKorea)).languageCode, "ko");
    EXPECT_EQ(l10n::resolveDisplayLocale(Locale::fromQLocale(QLocale(QLocale::Chinese, QLocale::Taiwan))),
              Locale("zh"));
    // QLocale::c() stands for no real language, so it takes the English fallback.
    EXPECT_EQ(l10n::resolveDisplayLocale(Locale::fromQLocale(QLocale::c())), Locale("en"));
}

TEST(AppLocalizations, lookupIgnoresScriptAndCountry) {
    const struct {
        const char* tag;
        Lang lang;
        const char* name;
    } cases[] = {
        {"en", Lang::En, "en"}, {"en_GB", Lang::En, "en"},      {"ja_JP", Lang::Ja, "ja"},
        {"ko", Lang::Ko, "ko"}, {"zh_Hant_TW", Lang::Zh, "zh"}, {"zh_CN", Lang::Zh, "zh"},
    };
    for (const auto& c : cases) {
        const auto found = l10n::lookupAppLocalizations(Locale::fromTag(QString::fromLatin1(c.tag)));
        ASSERT_NE(found.set, nullptr) << c.tag;
        EXPECT_EQ(found.set->lang(), c.lang) << c.tag;
        EXPECT_EQ(found.set->localeName(), c.name) << c.tag;
    }
    // The concrete type is checked as well, since lang() and localeName() are just what a set says
    // about itself.
    const auto chinese = l10n::lookupAppLocalizations(Locale("zh"));
    EXPECT_NE(dynamic_cast<const l10n::AppLocalizationsZh*>(chinese.set.get()), nullptr);
}

TEST(AppLocalizations, anUnsupportedLocaleIsAnErrorNamingIt) {
    const auto found = l10n::lookupAppLocalizations(Locale::fromTag(u"de_DE"));
    EXPECT_EQ(found.set, nullptr);
    EXPECT_TRUE(found.error.contains("de_DE")) << found.error.toStdString();
    EXPECT_FALSE(l10n::isSupportedLocale(Locale("fr")));
    EXPECT_TRUE(l10n::isSupportedLocale(Locale("ja", {}, "JP")));
    EXPECT_EQ(l10n::supportedLanguageCodes(), (QStringList{"en", "ja", "ko", "zh"}));
}

TEST(AppLocalizations, eachSetSpeaksItsLanguage) {
    EXPECT_EQ(l10n::AppLocalizationsEn().exitTitle(), "Exit");
    EXPECT_EQ(l10n::AppLocalizationsKo().exitTitle(), QString::fromUtf8("종료"));
    EXPECT_EQ(l10n::AppLocalizationsJa().cancel(), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(l10n::AppLocalizationsZh().exitMessageZoneLive(),
              QString::fromUtf8("确定要断开连接并退出吗？"));
    EXPECT_EQ(l10n::AppLocalizationsEn().appTitle(), "Virnak");
    EXPECT_EQ(l10n::AppLocalizationsKo().appTitle(), "virnak");
}

TEST(LocalizedText, formatPutsArgumentsWhereEachLanguageWantsThem) {
    constexpr l10n::LocalizedText kText{.en = "%1 of %2", .ko = "%2 중 %1", .ja = "%2の%1", .zh = "%2 之 %1"};
    EXPECT_EQ(kText.format(Lang::En, 3, QStringLiteral("five")), "3 of five");
    EXPECT_EQ(kText.format(Lang::Ko, 3, QStringLiteral("five")), QString::fromUtf8("five 중 3"));
    // 1 << 40 is 1,099,511,627,776, past the 32-bit range, so a 64-bit argument must be written
    // out whole. The Chinese pattern places %2 first, which puts the plain 2 ahead of it.
    EXPECT_EQ(kText.format(Lang::Zh, std::int64_t{1} << 40, 2), QString::fromUtf8("2 之 1099511627776"));
}

TEST(LocalizedText, formatLeavesMarkersInsideArgumentsAlone) {
    constexpr l10n::LocalizedText kText{.en = "%1 met %2", .ko = "%1, %2", .ja = "%1, %2", .zh = "%1, %2"};
    // Arguments have to go in together, in one pass. With chained QString::arg() calls the
    // inserted Na%2me would become part of the pattern for the second argument, giving NaBo%1me
    // met Bo%1.
    EXPECT_EQ(kText.format(Lang::En, QStringLiteral("Na%2me"), QStringLiteral("Bo%1")), "Na%2me met Bo%1");
    constexpr l10n::LocalizedText kOne{.en = "Hi %1!", .ko = "%1!", .ja = "%1!", .zh = "%1!"};
    EXPECT_EQ(kOne.format(Lang::En, QStringLiteral("100%1")), "Hi 100%1!");
}

}  // namespace
