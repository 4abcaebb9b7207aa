/*
 * Holds the four-language texts of the game page and declares the functions that fill in a name,
 * an address or an error. Fixed texts are inline constexpr constants, so several sources can
 * include them and share one object; the caller picks the language with in(lang). Texts with a
 * runtime value come from the functions as finished strings. The initialisers name en, ko, ja and
 * zh in that order, and a new entry has to do the same, since C++ wants designators in declaration
 * order.
 */
#pragma once

#include <QString>
#include <cstdint>

#include "l10n/localized_text.h"

/// The texts of the game page: its status line, its dialogs and its snack bars.
namespace game_page_texts {

using l10n::Lang;
using l10n::LocalizedText;

inline constexpr LocalizedText kNoSession{.en = "No session", .ko = "세션 없음", .ja = "セッションなし", .zh = "无会话"};
inline constexpr LocalizedText kUpdateRequired{
    .en = "Update required", .ko = "업데이트가 필요합니다", .ja = "アップデートが必要です", .zh = "需要更新"};
// One text covers two causes, so the player can't tell from it whether a connection already
// existed or the server refused.
inline constexpr LocalizedText kZoneConnectFailed{.en = "Zone connection failed (already connected or refused)",
                                                  .ko = "Zone 연결 실패 (이미 연결되어 있거나 거부됨)",
                                                  .ja = "Zone 接続失敗（既に接続中または拒否されました）",
                                                  .zh = "Zone 连接失败（已连接或被拒绝）"};
inline constexpr LocalizedText kEntering{
    .en = "Entering character...", .ko = "캐릭터 입장 중...", .ja = "キャラクター入場中...", .zh = "角色进入中..."};
// The shutdown dialog has its own title and message below, so a change of wording here doesn't
// reach it.
inline constexpr LocalizedText kServerRestarting{
    .en = "⟳ Server restarting…", .ko = "⟳ 서버 재시작 중…", .ja = "⟳ サーバー再起動中…", .zh = "⟳ 服务器重启中…"};
inline constexpr LocalizedText kBackToCharacters{
    .en = "Back to characters", .ko = "캐릭터 목록으로", .ja = "キャラクター一覧へ", .zh = "返回角色列表"};

/// "Connecting to Zone... {address}" as the bootstrap writes it.
QString connectingBootstrap(Lang lang, const QString& address);
/// "Failed to enter: {error}".
QString failedToEnter(Lang lang, const QString& error);

/// The status line of each zone session state.
QString statusError(const QString& error);
// The reason stands in brackets at the end in all four languages; kickMessage tells the same event
// at dialog length.
QString statusKicked(Lang lang, const QString& reason);
QString statusConnected(Lang lang, std::int64_t sid, const QString& address);
QString statusConnecting(Lang lang, const QString& address);

// Snack bars of the report and block flows.
inline constexpr LocalizedText kReported{
    .en = "Reported. Thank you.", .ko = "신고했습니다. 감사합니다.", .ja = "通報しました。ありがとうございます。", .zh = "已举报，谢谢。"};
// Neither this text nor kBlockFailed has a place for a cause, so the player learns only that the
// request failed.
inline constexpr LocalizedText kReportFailed{.en = "Couldn't submit the report.",
                                             .ko = "신고를 보내지 못했습니다.",
                                             .ja = "通報を送信できませんでした。",
                                             .zh = "举报提交失败。"};
inline constexpr LocalizedText kBlockFailed{.en = "Couldn't block the player. Try again shortly.",
                                            .ko = "차단하지 못했습니다. 잠시 후 다시 시도하세요.",
                                            .ja = "ブロックできませんでした。しばらくしてからもう一度お試しください。",
                                            .zh = "屏蔽失败。请稍后再试。"};

// The connection-lost dialog.
inline constexpr LocalizedText kLostTitle{
    .en = "Connection lost", .ko = "접속이 끊겼습니다", .ja = "接続が切れました", .zh = "连接已断开"};
// The last sentence has to match showDisconnectedDialog, which goes to the character list after
// the dialog closes.
inline constexpr LocalizedText kLostMessage{
    .en = "Your connection to the server was lost (sleep, screen lock, or a network problem). Please restart from the "
          "character screen.",
    .ko = "절전, 화면 잠금, 인터넷 연결 끊김 등으로 서버 접속이 끊겼습니다. 캐릭터 화면에서 다시 시작해 주세요.",
    .ja = "サーバーとの接続が切れました（スリープ・画面ロック・ネットワーク切断など）。キャラクター画面から再開してください。",
    .zh = "与服务器的连接已断开（休眠、锁屏或网络问题等）。请从角色界面重新开始。"};
// The button itself only closes the dialog; the move its label promises is made by the page
// afterwards.
inline constexpr LocalizedText kLostButton{
    .en = "Go to character screen", .ko = "캐릭터 화면으로 이동하기", .ja = "キャラクター画面へ移動", .zh = "前往角色界面"};

// The logged-in-elsewhere dialog.
inline constexpr LocalizedText kKickTitle{
    .en = "Logged in elsewhere", .ko = "다른 기기에서 접속", .ja = "別の端末で接続", .zh = "在其他设备登录"};
// Name first, then reason: both are strings, so the compiler won't notice a swap.
QString kickMessage(Lang lang, const QString& name, const QString& reason);
// The kick and shutdown dialogs share this label, so a new wording shows in both.
inline constexpr LocalizedText kOk{.en = "OK", .ko = "확인", .ja = "OK", .zh = "确定"};

// The server-restarting dialog.
inline constexpr LocalizedText kShutdownTitle{
    .en = "Server restarting", .ko = "서버 재시작", .ja = "サーバー再起動", .zh = "服务器重启"};
// The last sentence quotes the label of kOk in each language (확인 in Korean, 确定 in Chinese), so the
// two have to change together.
inline constexpr LocalizedText kShutdownMessage{
    .en = "The server is restarting (redeploy), so this connection has ended.\n\nTap OK to return to character "
          "selection.",
    .ko = "서버가 재시작(재배포)되어 접속이 종료되었습니다.\n\n확인을 누르면 캐릭터 선택 화면으로 이동합니다.",
    .ja = "サーバーが再起動（再デプロイ）され、接続が終了しました。\n\nOK を押すとキャラクター選択画面に戻ります。",
    .zh = "服务器正在重启（重新部署），连接已断开。\n\n点击确定返回角色选择界面。"};

// The exit and leave confirmations.
inline constexpr LocalizedText kExitTitle{.en = "Disconnect", .ko = "접속 종료", .ja = "接続終了", .zh = "断开连接"};
// Asks about ending the connection, while kLeaveMessage asks about going back to the character
// list; the two confirmations aren't interchangeable.
inline constexpr LocalizedText kExitMessage{.en = "Do you want to disconnect?",
                                            .ko = "접속을 종료하시겠습니까?",
                                            .ja = "接続を終了しますか？",
                                            .zh = "确定要断开连接吗？"};
inline constexpr LocalizedText kExitConfirm{.en = "Exit", .ko = "종료", .ja = "終了", .zh = "退出"};
inline constexpr LocalizedText kLeaveTitle{
    .en = "Characters", .ko = "캐릭터 목록", .ja = "キャラクター一覧", .zh = "角色列表"};
inline constexpr LocalizedText kLeaveMessage{.en = "Do you want to exit to the character list?",
                                             .ko = "캐릭터 목록 화면으로 나가겠습니까?",
                                             .ja = "キャラクター一覧画面に戻りますか？",
                                             .zh = "确定要返回角色列表界面吗？"};
inline constexpr LocalizedText kLeaveConfirm{.en = "Leave", .ko = "나가기", .ja = "退出", .zh = "离开"};
inline constexpr LocalizedText kCancel{.en = "Cancel", .ko = "취소", .ja = "キャンセル", .zh = "取消"};

}  // namespace game_page_texts
