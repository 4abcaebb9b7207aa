/*
 * Builds the game page's texts that carry a runtime value by filling numbered places in a
 * four-language template. Arguments go to %1 and %2 in the order they are passed, so a translation
 * may move the places but has to keep their numbers. Texts without such a value are constants in
 * the header.
 */
#include "features/game/game_page_texts.h"

namespace game_page_texts {

// Differs from statusConnecting in the Korean and Japanese wording only, so using one for the
// other changes what those players read.
QString connectingBootstrap(Lang lang, const QString& address) {
    return LocalizedText{.en = "Connecting to Zone... %1",
                         .ko = "Zone 연결 시도... %1",
                         .ja = "Zone に接続中... %1",
                         .zh = "正在连接 Zone... %1"}
        .format(lang, address);
}

QString failedToEnter(Lang lang, const QString& error) {
    return LocalizedText{
        .en = "Failed to enter: %1", .ko = "입장 실패: %1", .ja = "入場失敗: %1", .zh = "进入失败：%1"}
        .format(lang, error);
}

// Takes no language because the error is shown as it comes: "timeout" gives "✗ timeout".
QString statusError(const QString& error) { return QStringLiteral("✗ ") + error; }

QString statusKicked(Lang lang, const QString& reason) {
    return LocalizedText{.en = "⚠ Logged in elsewhere (%1)",
                         .ko = "⚠ 다른 기기에서 로그인 (%1)",
                         .ja = "⚠ 別の端末でログイン (%1)",
                         .zh = "⚠ 在其他设备登录 (%1)"}
        .format(lang, reason);
}

QString statusConnected(Lang lang, std::int64_t sid, const QString& address) {
    return LocalizedText{.en = "✓ Connected sid=%1 (%2)",
                         .ko = "✓ Zone 연결 sid=%1 (%2)",
                         .ja = "✓ 接続 sid=%1 (%2)",
                         .zh = "✓ 已连接 sid=%1 (%2)"}
        .format(lang, sid, address);
}

QString statusConnecting(Lang lang, const QString& address) {
    return LocalizedText{.en = "Connecting to Zone... %1",
                         .ko = "Zone 연결 중... %1",
                         .ja = "Zone 接続中... %1",
                         .zh = "正在连接 Zone... %1"}
        .format(lang, address);
}

QString kickMessage(Lang lang, const QString& name, const QString& reason) {
    // One compile-time table serves every call; %1 is the name and %2 the reason in all four
    // languages.
    static constexpr LocalizedText kKicked{
        .en =
            "Your \"%1\" character logged in on another device, so this connection was closed.\n\n(Reason: "
            "%2)",
        .ko = "\"%1\" 캐릭터로 다른 기기에서 로그인하여 연결이 종료되었습니다.\n\n(사유: %2)",
        .ja = "「%1」キャラクターで別の端末からログインしたため、接続が終了しました。\n\n（理由: %2）",
        .zh = "\"%1\" 角色在其他设备登录，因此连接已断开。\n\n（原因：%2）"};
    return kKicked.format(lang, name, reason);
}

}  // namespace game_page_texts
