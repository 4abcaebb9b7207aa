/*
 * Holds the wording shown on the screens before play as compile-time constants, each carrying
 * English, Korean, Japanese and Chinese side by side. Callers choose the language at the moment of
 * display with `in(lang)`, as the field rules and the upgrade sheet do. The one text with a gap
 * for a value goes through requestReceivedText(), which fills in the address. Some constants are
 * prefixes that expect a value after them, and some quote limits that the field rules check, so
 * wording and code have to change together.
 */
#pragma once

#include <QString>

#include "l10n/localized_text.h"

/// The texts of the screens before play: the backdrop, landing, log-in, sign-up, deletion, profile,
/// the guest gate and the upgrade sheet.
namespace entry_texts {

using l10n::Lang;
using l10n::LocalizedText;

// Backdrop and terminal.
inline constexpr LocalizedText kKicker{.en = "RECLAIMER ACCESS  //  SECURE LINK", .ko = "리클레이머 접속  //  보안 연결",
                                       .ja = "リクレイマー接続  //  セキュアリンク", .zh = "回收者接入  //  安全连接"};
inline constexpr LocalizedText kBackgroundMusic{.en = "Background music", .ko = "배경 음악", .ja = "BGM", .zh = "背景音乐"};
inline constexpr LocalizedText kVolume{.en = "Volume", .ko = "소리 조절", .ja = "音量", .zh = "音量调节"};
// This and kMusicOn name what a press will do, not the present state: "Turn off music" fits a
// control shown while music is playing.
inline constexpr LocalizedText kMusicOff{.en = "Turn off music", .ko = "배경 음악 끄기", .ja = "BGMをオフ", .zh = "关闭背景音乐"};
inline constexpr LocalizedText kMusicOn{.en = "Turn on music", .ko = "배경 음악 켜기", .ja = "BGMをオン", .zh = "开启背景音乐"};
inline constexpr LocalizedText kConnect{.en = "Please connect to the internet", .ko = "인터넷에 연결해주세요",
                                        .ja = "インターネットに接続してください", .zh = "请连接到互联网"};
inline constexpr LocalizedText kRetry{.en = "Retry", .ko = "다시 시도", .ja = "再試行", .zh = "重试"};

// Landing, log-in and sign-up.
inline constexpr LocalizedText kProduct{.en = "Virnak", .ko = "Virnak", .ja = "Virnak", .zh = "Virnak"};
inline constexpr LocalizedText kTagline{.en = "Reclaim the city from the rogue AI.", .ko = "폭주한 AI 로부터 도시를 되찾으세요.",
                                        .ja = "暴走したAIから街を取り戻せ。", .zh = "从失控的 AI 手中夺回城市。"};
inline constexpr LocalizedText kLogIn{.en = "Log in", .ko = "로그인", .ja = "ログイン", .zh = "登录"};
inline constexpr LocalizedText kSignUp{.en = "Sign up", .ko = "가입하기", .ja = "登録", .zh = "注册"};
inline constexpr LocalizedText kDeleteAccount{.en = "Delete account", .ko = "계정 삭제", .ja = "アカウント削除", .zh = "删除账号"};
inline constexpr LocalizedText kEmail{.en = "Email", .ko = "이메일", .ja = "メールアドレス", .zh = "邮箱"};
inline constexpr LocalizedText kPassword{.en = "Password", .ko = "비밀번호", .ja = "パスワード", .zh = "密码"};
inline constexpr LocalizedText kAccountLink{.en = "ACCOUNT LINK", .ko = "계정 연동", .ja = "アカウント連携", .zh = "账号关联"};
// Question and answer are one string, so a caller shows them as a single piece. Making only the
// "Sign up" part stand out would mean splitting the text in all four languages; kHaveAccount is
// built the same way for the opposite direction.
inline constexpr LocalizedText kNoAccount{.en = "Don't have an account? Sign up", .ko = "계정이 없으신가요? 회원가입",
                                          .ja = "アカウントをお持ちでないですか？ 新規登録", .zh = "还没有账号？注册"};
// emailError() returns this for a blank field, including one that holds only spaces, before it
// looks at the format.
inline constexpr LocalizedText kEnterEmail{.en = "Enter your email", .ko = "이메일을 입력하세요",
                                           .ja = "メールアドレスを入力してください", .zh = "请输入邮箱"};
// Given for text that isn't blank but has no "@", such as "player.example". The check goes no
// further, so "a@" does not bring this message up.
inline constexpr LocalizedText kInvalidEmail{.en = "Invalid email format", .ko = "이메일 형식이 아닙니다",
                                             .ja = "メールアドレスの形式が正しくありません", .zh = "邮箱格式不正确"};
// The 8 is written out in all four languages and mirrors the limit in passwordError(). Changing
// the limit means editing this text and kPasswordNew along with the comparison.
inline constexpr LocalizedText kAtLeast8{.en = "Enter at least 8 characters", .ko = "8자 이상 입력하세요",
                                         .ja = "8文字以上入力してください", .zh = "请输入至少8个字符"};
// The 2 mirrors the limit in atLeastTwoError(), which counts after trimming: " a " is one
// character and gets this message.
inline constexpr LocalizedText kAtLeast2{.en = "Enter at least 2 characters", .ko = "2자 이상 입력하세요",
                                         .ja = "2文字以上入力してください", .zh = "请输入至少2个字符"};
inline constexpr LocalizedText kDisplayName{.en = "Display name", .ko = "표시 이름", .ja = "表示名", .zh = "显示名称"};
// States the minimum length before anything is typed, while kPassword is the bare label. The
// number has to stay equal to the one in kAtLeast8.
inline constexpr LocalizedText kPasswordNew{.en = "Password (8+ characters)", .ko = "비밀번호 (8자 이상)",
                                            .ja = "パスワード（8文字以上）", .zh = "密码（至少8个字符）"};
// In this wording signing up is itself the consent. A form that asks for agreement some other way,
// for instance with a checkbox, needs a different sentence.
inline constexpr LocalizedText kAgree{.en = "If you sign up, you agree to the terms and conditions.",
                                      .ko = "가입하면 가입약관에 자동으로 동의하는 것이 됩니다.",
                                      .ja = "登録すると利用規約に自動的に同意したものとみなされます。",
                                      .zh = "注册即表示您自动同意服务条款。"};
inline constexpr LocalizedText kHaveAccount{.en = "Already have an account? Log in", .ko = "이미 계정이 있으신가요? 로그인",
                                            .ja = "すでにアカウントをお持ちですか？ ログイン", .zh = "已有账号？登录"};
inline constexpr LocalizedText kTerms{.en = "Terms of Service", .ko = "회원가입약관", .ja = "利用規約", .zh = "服务条款"};
inline constexpr LocalizedText kPrivacy{.en = "Privacy Policy", .ko = "개인정보처리방침", .ja = "プライバシーポリシー", .zh = "隐私政策"};

// Log-out and About.
inline constexpr LocalizedText kLogOut{.en = "Log out", .ko = "로그아웃", .ja = "ログアウト", .zh = "退出登录"};
inline constexpr LocalizedText kLogOutQuestion{.en = "Do you want to log out?", .ko = "로그아웃하시겠습니까?",
                                               .ja = "ログアウトしますか？", .zh = "要退出登录吗？"};
inline constexpr LocalizedText kCancel{.en = "Cancel", .ko = "취소", .ja = "キャンセル", .zh = "取消"};
inline constexpr LocalizedText kLoggingOut{.en = "Logging out...", .ko = "로그아웃 중입니다.", .ja = "ログアウトしています。",
                                           .zh = "正在退出登录。"};
inline constexpr LocalizedText kAbout{.en = "About", .ko = "앱 정보", .ja = "アプリ情報", .zh = "关于"};
inline constexpr LocalizedText kAccount{.en = "Account", .ko = "계정", .ja = "アカウント", .zh = "账号"};
inline constexpr LocalizedText kGuest{.en = "Guest", .ko = "게스트", .ja = "ゲスト", .zh = "访客"};
inline constexpr LocalizedText kVersion{.en = "Version", .ko = "버전", .ja = "バージョン", .zh = "版本"};
inline constexpr LocalizedText kServer{.en = "Server", .ko = "서버", .ja = "サーバー", .zh = "服务器"};
inline constexpr LocalizedText kServerBuild{.en = "Server build", .ko = "서버 빌드", .ja = "サーバービルド", .zh = "服务器版本"};

// Profile.
inline constexpr LocalizedText kProfile{.en = "Profile", .ko = "프로필 정보", .ja = "プロフィール", .zh = "个人资料"};
// A prefix: the detail is appended directly, without another separator. The space is part of the
// English, Korean and Japanese texts, while the Chinese full-width colon needs none, so "timeout"
// gives "Failed to load: timeout" and "加载失败：timeout".
inline constexpr LocalizedText kFailedToLoad{.en = "Failed to load: ", .ko = "로드 실패: ", .ja = "読み込みに失敗しました: ",
                                             .zh = "加载失败："};
inline constexpr LocalizedText kNoSession{.en = "No session.", .ko = "세션이 없습니다.", .ja = "セッションがありません。",
                                          .zh = "没有会话。"};
// Heading of the account upgrade sheet, where a guest adds an email and password.
inline constexpr LocalizedText kSaveProgress{.en = "Create an account to save your progress",
                                             .ko = "계정을 만들어 진행 상황을 저장하세요",
                                             .ja = "アカウントを作成して進行状況を保存", .zh = "创建账户以保存进度"};
// Carries its own colon and spacing like kFailedToLoad, so the id follows it directly.
inline constexpr LocalizedText kUserId{.en = "user id: ", .ko = "사용자 ID: ", .ja = "ユーザーID: ", .zh = "用户ID："};
inline constexpr LocalizedText kUsername{.en = "Username", .ko = "사용자명", .ja = "ユーザー名", .zh = "用户名"};
inline constexpr LocalizedText kAvatarUrl{.en = "Avatar URL", .ko = "아바타 URL", .ja = "アバターURL", .zh = "头像URL"};
// The example value is left untranslated here and in kTimezone, because what the user types is the
// same code whatever the display language.
inline constexpr LocalizedText kLanguage{.en = "Language (e.g. ko)", .ko = "언어 (예: ko)", .ja = "言語（例: ko）",
                                         .zh = "语言（例如：ko）"};
inline constexpr LocalizedText kLocation{.en = "Location", .ko = "지역", .ja = "地域", .zh = "地区"};
inline constexpr LocalizedText kTimezone{.en = "Timezone (e.g. Asia/Seoul)", .ko = "타임존 (예: Asia/Seoul)",
                                         .ja = "タイムゾーン（例: Asia/Seoul）", .zh = "时区（例如：Asia/Seoul）"};
inline constexpr LocalizedText kSave{.en = "Save", .ko = "저장", .ja = "保存", .zh = "保存"};
inline constexpr LocalizedText kSaved{.en = "Saved.", .ko = "저장되었습니다.", .ja = "保存しました。", .zh = "已保存。"};
inline constexpr LocalizedText kFailedToSave{.en = "Failed to save: ", .ko = "저장 실패: ", .ja = "保存に失敗しました: ",
                                             .zh = "保存失败："};
// Names both what is lost and that it can't be undone, so it can stand alone as the confirmation
// question. Keep both points in every translation when rewording.
inline constexpr LocalizedText kDeleteQuestion{
    .en = "Delete your account? Your characters and progress are permanently removed and cannot be undone.",
    .ko = "계정을 삭제할까요? 캐릭터와 진행 상황이 영구 삭제되며 되돌릴 수 없습니다.",
    .ja = "アカウントを削除しますか？キャラクターと進行状況は完全に削除され、元に戻せません。",
    .zh = "确定删除账户吗？你的角色和进度将被永久删除且无法恢复。"};
// Asks for two steps in order: log in again, then repeat the deletion. It fits a refusal over a
// login that is too old; a wrong password has its own text in kWrongCredentials.
inline constexpr LocalizedText kReauth{.en = "For your security, please log in again and then delete your account.",
                                       .ko = "보안을 위해 다시 로그인한 뒤 계정을 삭제해 주세요.",
                                       .ja = "セキュリティのため、再度ログインしてからアカウントを削除してください。",
                                       .zh = "为了安全，请重新登录后再删除账户。"};

// Account deletion.
inline constexpr LocalizedText kKnowPassword{.en = "Do you know your password?", .ko = "비밀번호를 알고 계신가요?",
                                             .ja = "パスワードをご存知ですか？", .zh = "您知道密码吗？"};
// The answer to kKnowPassword that matches kKnowExplain: email and password are asked for, and
// deletion is immediate.
inline constexpr LocalizedText kIKnow{.en = "I know my password", .ko = "비밀번호를 알아요", .ja = "パスワードを知っている",
                                      .zh = "我知道密码"};
// The answer that matches kForgotExplain: only the email is asked for, and a confirmation by mail
// comes before the deletion.
inline constexpr LocalizedText kIDontKnow{.en = "I don't know my password", .ko = "비밀번호를 몰라요", .ja = "パスワードを忘れた",
                                          .zh = "我不知道密码"};
// The English text is two adjacent literals that the compiler joins as they stand. The blank that
// ends the first piece keeps "right" and "away" apart, so re-wrapping the line must preserve it.
inline constexpr LocalizedText kKnowExplain{
    .en = "Enter your login email and password. Your account and all associated data will be permanently deleted right "
          "away, and this email can no longer be used to sign up again.",
    .ko = "로그인 이메일과 비밀번호를 입력하세요. 계정과 모든 관련 데이터가 즉시 영구 삭제되며, 이 이메일로는 다시 가입할 수 없습니다.",
    .ja = "ログイン用のメールアドレスとパスワードを入力してください。アカウントと関連データはただちに完全に削除され、このメールアドレスでは再登録できなくなります。",
    .zh = "请输入登录邮箱和密码。您的账号及所有相关数据将被立即永久删除，且该邮箱将无法再次注册。"};
// Promises deletion only after the mail is confirmed, unlike kKnowExplain. requestReceivedText()
// repeats that promise once the request is in, so the two have to agree.
inline constexpr LocalizedText kForgotExplain{
    .en = "Enter the email address you signed up with. Virnak will send a confirmation email to that address, and your "
          "account and associated data will be permanently deleted after you confirm.",
    .ko = "가입하신 이메일 주소를 입력해 주세요. virnak에서 해당 주소로 확인 메일을 보내 드리며, 확인하시면 계정과 관련 데이터가 영구히 삭제됩니다.",
    .ja = "ご登録のメールアドレスを入力してください。Virnak からそのアドレスに確認メールをお送りし、確認後にアカウントと関連データを完全に削除します。",
    .zh = "请输入您注册时使用的电子邮箱。Virnak 将向该邮箱发送确认邮件，确认后将永久删除您的账号及相关数据。"};
inline constexpr LocalizedText kEmailHint{.en = "Email used to sign up", .ko = "가입한 이메일 주소", .ja = "登録したメールアドレス",
                                          .zh = "注册时使用的邮箱"};
// One text covers a wrong email and a wrong password, so the reader isn't told which of the two
// failed.
inline constexpr LocalizedText kWrongCredentials{.en = "Email or password is incorrect.",
                                                 .ko = "이메일 또는 비밀번호가 올바르지 않습니다.",
                                                 .ja = "メールアドレスまたはパスワードが正しくありません。", .zh = "邮箱或密码不正确。"};
// For a request that didn't get through: it points at the connection and invites another try,
// which would mislead after a rejected password.
inline constexpr LocalizedText kRequestFailed{
    .en = "Couldn't submit your request. Please check your connection and try again.",
    .ko = "요청을 보내지 못했습니다. 연결 상태를 확인하고 다시 시도해 주세요.",
    .ja = "リクエストを送信できませんでした。接続を確認して再度お試しください。", .zh = "无法提交申请，请检查网络连接后重试。"};
/// The game account went but the identity user stayed: the player is signed out and told to finish.
inline constexpr LocalizedText kPartlyDeleted{
    .en = "Your game account was deleted, but your login could not be removed. Please delete your account again to "
          "finish.",
    .ko = "게임 계정은 삭제되었지만 로그인 정보는 삭제하지 못했습니다. 계정 삭제를 다시 진행해 마무리해 주세요.",
    .ja = "ゲームアカウントは削除されましたが、ログイン情報を削除できませんでした。もう一度アカウント削除を行って完了してください。",
    .zh = "游戏账号已删除，但登录账号未能删除。请再次删除账号以完成操作。"};
// Button text for the immediate deletion; kRequestDeletion is its counterpart where the mail still
// has to be confirmed.
inline constexpr LocalizedText kDeleteNow{.en = "Delete account now", .ko = "지금 계정 삭제", .ja = "今すぐアカウント削除",
                                          .zh = "立即删除账号"};
inline constexpr LocalizedText kRequestDeletion{.en = "Request account deletion", .ko = "계정 삭제 요청",
                                                .ja = "アカウント削除をリクエスト", .zh = "申请删除账号"};
inline constexpr LocalizedText kAccountDeleted{.en = "Account deleted", .ko = "계정이 삭제되었습니다", .ja = "アカウントを削除しました",
                                               .zh = "账号已删除"};
// Says in the past tense that everything is gone, so it belongs after a finished deletion. A
// request that still awaits confirmation takes requestReceivedText().
inline constexpr LocalizedText kDeletedText{
    .en = "Your account and all associated data have been permanently deleted. Thank you for playing.",
    .ko = "계정과 모든 관련 데이터가 영구 삭제되었습니다. 그동안 이용해 주셔서 감사합니다.",
    .ja = "アカウントと関連データをすべて完全に削除しました。ご利用ありがとうございました。",
    .zh = "您的账号及所有相关数据已被永久删除。感谢您的游玩。"};
inline constexpr LocalizedText kRequestReceived{.en = "Request received", .ko = "요청이 접수되었습니다",
                                                .ja = "リクエストを受け付けました", .zh = "已收到申请"};
inline constexpr LocalizedText kDone{.en = "Done", .ko = "완료", .ja = "完了", .zh = "完成"};

/// The success text of a deletion request for `email`.
inline QString requestReceivedText(Lang lang, const QString& email) {
    // Every translation must contain %1, since that is where the address goes. Its position is
    // free: it opens the Korean and Japanese sentences but comes later in the English and Chinese
    // ones.
    static constexpr LocalizedText kReceived{
        .en = "We've received the account deletion request for %1. Virnak will send a confirmation email to this "
              "address, and your account and data will be deleted after you confirm.",
        .ko = "%1 계정 삭제 요청을 접수했습니다. virnak에서 해당 주소로 확인 메일을 보내 드리며, 확인하시면 계정과 "
              "데이터가 삭제됩니다.",
        .ja = "%1 のアカウント削除リクエストを受け付けました。Virnak からこのアドレスに確認メールをお送りし、確認後に"
              "アカウントとデータを削除します。",
        .zh = "我们已收到对 %1 的账号删除申请。Virnak 将向该邮箱发送确认邮件，确认后将删除您的账号和数据。"};
    return kReceived.format(lang, email);
}

// Guest gate and upgrade sheet.
inline constexpr LocalizedText kCreateToChat{.en = "Create an account to chat", .ko = "채팅하려면 계정을 만드세요",
                                             .ja = "チャットするにはアカウントを作成してください", .zh = "创建账户后才能聊天"};
// Label of the button that submits the upgrade sheet.
inline constexpr LocalizedText kAddEmailPassword{.en = "Add email & password", .ko = "이메일·비밀번호 추가",
                                                 .ja = "メール・パスワードを追加", .zh = "添加邮箱和密码"};
// upgradeErrorText() gives this for three different error codes, so the wording has to fit an
// email in use, a credential in use and a provider that is already linked.
inline constexpr LocalizedText kAlreadyInUse{.en = "This account is already in use. Try logging in with it instead.",
                                             .ko = "이미 사용 중인 계정입니다. 그 계정으로 로그인해 보세요.",
                                             .ja = "このアカウントは既に使用されています。そのアカウントでログインしてください。",
                                             .zh = "该账户已被使用，请尝试用它登录。"};
// Appears as a snack bar after the upgrade sheet has been closed, so it must make sense without
// the form around it.
inline constexpr LocalizedText kLinked{.en = "Account linked. Your progress is now saved.",
                                       .ko = "계정이 연결되었습니다. 이제 진행 상황이 저장됩니다.",
                                       .ja = "アカウントを連携しました。進行状況が保存されます。", .zh = "账户已关联，进度已保存。"};

}  // namespace entry_texts
