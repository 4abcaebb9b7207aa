/*
 * Holds the application-wide texts in four languages and builds the message set for a language. A
 * set carries just its language: the accessors pass lang_ to a constant's in(), so the four
 * concrete classes share all this code. A locale goes through lookupAppLocalizations, which
 * matches the language code and has appLocalizationsFor make a new set that the caller owns.
 */
#include "l10n/app_localizations.h"

namespace l10n {

namespace {

// The designators follow the field order of LocalizedText (en, ko, ja, zh), as C++20 requires. A
// language left out would keep the field's default "" and show as an empty text, because a single
// text has no fallback to English.
constexpr LocalizedText kAppTitle{.en = "Virnak", .ko = "virnak", .ja = "virnak", .zh = "virnak"};
constexpr LocalizedText kExitTitle{.en = "Exit", .ko = "종료", .ja = "終了", .zh = "退出"};
// The close confirmation has one title and two questions; the caller picks the question, as
// nothing here knows whether a connection is live.
constexpr LocalizedText kExitMessageZoneLive{.en = "Do you want to disconnect and exit?",
                                             .ko = "접속을 종료하시겠습니까?",
                                             .ja = "接続を終了しますか？",
                                             .zh = "确定要断开连接并退出吗？"};
constexpr LocalizedText kExitMessage{.en = "Do you want to quit the app?",
                                     .ko = "앱을 종료하시겠습니까?",
                                     .ja = "アプリを終了しますか？",
                                     .zh = "确定要退出应用吗？"};
constexpr LocalizedText kCancel{.en = "Cancel", .ko = "취소", .ja = "キャンセル", .zh = "取消"};

// The sign-in failures carry no error codes: the caller decides which one applies and calls the
// matching accessor.
constexpr LocalizedText kNotRegistered{.en = "This email isn't registered. Please sign up first.",
                                       .ko = "등록되지 않은 이메일입니다. 먼저 회원가입해 주세요.",
                                       .ja = "登録されていないメールアドレスです。先に新規登録してください。",
                                       .zh = "该邮箱尚未注册，请先注册。"};
constexpr LocalizedText kWrongPassword{.en = "Incorrect password. Please try again.",
                                       .ko = "비밀번호가 올바르지 않습니다. 다시 확인해 주세요.",
                                       .ja = "パスワードが正しくありません。もう一度ご確認ください。",
                                       .zh = "密码不正确，请重试。"};
constexpr LocalizedText kInUse{.en = "This email or name is already in use.",
                               .ko = "이미 사용 중인 이메일 또는 이름입니다.",
                               .ja = "このメールアドレスまたは名前はすでに使用されています。",
                               .zh = "该邮箱或名称已被使用。"};
constexpr LocalizedText kCheckInput{.en = "Please check your email and password.",
                                    .ko = "이메일과 비밀번호를 다시 확인해 주세요.",
                                    .ja = "メールアドレスとパスワードをご確認ください。",
                                    .zh = "请检查邮箱和密码。"};
constexpr LocalizedText kNoConnection{
    .en = "Can't reach the server. Check your connection and try again.",
    .ko = "서버에 연결할 수 없습니다. 인터넷 연결을 확인한 뒤 다시 시도해 주세요.",
    .ja = "サーバーに接続できません。通信環境を確認して、もう一度お試しください。",
    .zh = "无法连接服务器，请检查网络后重试。"};
constexpr LocalizedText kGeneric{.en = "Something went wrong. Please try again shortly.",
                                 .ko = "문제가 발생했습니다. 잠시 후 다시 시도해 주세요.",
                                 .ja = "問題が発生しました。しばらくしてからもう一度お試しください。",
                                 .zh = "出现问题，请稍后重试。"};

}  // namespace

QString AppLocalizations::appTitle() const {
    return kAppTitle.in(lang_);
}
QString AppLocalizations::exitTitle() const {
    return kExitTitle.in(lang_);
}
QString AppLocalizations::exitMessageZoneLive() const {
    return kExitMessageZoneLive.in(lang_);
}
QString AppLocalizations::exitMessage() const {
    return kExitMessage.in(lang_);
}
QString AppLocalizations::cancel() const {
    return kCancel.in(lang_);
}
QString AppLocalizations::authErrorNotRegistered() const {
    return kNotRegistered.in(lang_);
}
QString AppLocalizations::authErrorWrongPassword() const {
    return kWrongPassword.in(lang_);
}
QString AppLocalizations::authErrorInUse() const {
    return kInUse.in(lang_);
}
QString AppLocalizations::authErrorCheckInput() const {
    return kCheckInput.in(lang_);
}
QString AppLocalizations::authErrorNoConnection() const {
    return kNoConnection.in(lang_);
}
QString AppLocalizations::authErrorGeneric() const {
    return kGeneric.in(lang_);
}

// A list of its own, not derived from Lang: a new language has to be added here, in the switch of
// appLocalizationsFor and in the loop of lookupAppLocalizations, or the three disagree.
QStringList supportedLanguageCodes() {
    return {QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("zh")};
}

// An exact comparison is enough because Locale's constructor has lowered the code: "KO" is stored
// as "ko" and passes, while an empty code does not.
bool isSupportedLocale(const Locale& locale) {
    return supportedLanguageCodes().contains(locale.languageCode);
}

// Never returns null. The switch has no default label, so a compiler can warn about a Lang value
// without a case; English is returned after it.
std::unique_ptr<AppLocalizations> appLocalizationsFor(Lang lang) {
    switch (lang) {
    case Lang::Ja:
        return std::make_unique<AppLocalizationsJa>();
    case Lang::Ko:
        return std::make_unique<AppLocalizationsKo>();
    case Lang::Zh:
        return std::make_unique<AppLocalizationsZh>();
    case Lang::En:
        break;
    }
    return std::make_unique<AppLocalizationsEn>();
}

AppLocalizationsLookup lookupAppLocalizations(const Locale& locale) {
    // For "zh_Hant_TW" the language code is "zh", which matches on the fourth pass; "de_DE"
    // matches none and falls through to the error.
    for (const Lang lang : {Lang::En, Lang::Ja, Lang::Ko, Lang::Zh}) {
        if (locale.languageCode == langCode(lang)) return {appLocalizationsFor(lang), {}};
    }
    // Callers must test `set` before using it: it is null exactly when `error` is filled.
    return {nullptr,
            QStringLiteral("no message set for the unsupported locale \"%1\"").arg(locale.toString())};
}

}  // namespace l10n
