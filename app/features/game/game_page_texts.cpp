#include "features/game/game_page_texts.h"

namespace game_page_texts {

namespace {
QString pick(Lang lang, const char* en, const char* ko, const char* ja, const char* zh) {
    return LocalizedText{en, ko, ja, zh}.in(lang);
}
}  // namespace

QString connectingBootstrap(Lang lang, const QString& address) {
    return pick(lang, "Connecting to Zone... %1", "Zone 연결 시도... %1", "Zone に接続中... %1", "正在连接 Zone... %1")
        .arg(address);
}

QString failedToEnter(Lang lang, const QString& error) {
    return pick(lang, "Failed to enter: %1", "입장 실패: %1", "入場失敗: %1", "进入失败：%1").arg(error);
}

QString statusError(const QString& error) { return QStringLiteral("✗ ") + error; }

QString statusKicked(Lang lang, const QString& reason) {
    return pick(lang, "⚠ Logged in elsewhere (%1)", "⚠ 다른 기기에서 로그인 (%1)", "⚠ 別の端末でログイン (%1)",
                "⚠ 在其他设备登录 (%1)")
        .arg(reason);
}

QString statusConnected(Lang lang, std::int64_t sid, const QString& address) {
    return pick(lang, "✓ Connected sid=%1 (%2)", "✓ Zone 연결 sid=%1 (%2)", "✓ 接続 sid=%1 (%2)", "✓ 已连接 sid=%1 (%2)")
        .arg(sid)
        .arg(address);
}

QString statusConnecting(Lang lang, const QString& address) {
    return pick(lang, "Connecting to Zone... %1", "Zone 연결 중... %1", "Zone 接続中... %1", "正在连接 Zone... %1")
        .arg(address);
}

QString blocked(Lang lang, const QString& name) {
    return pick(lang, "Blocked %1", "%1 님을 차단했습니다", "%1 さんをブロックしました", "已屏蔽 %1").arg(name);
}

QString kickMessage(Lang lang, const QString& name, const QString& reason) {
    const QString quoted = QStringLiteral("\"") + name + QStringLiteral("\"");
    switch (lang) {
        case Lang::Ko:
            return quoted + QStringLiteral(" 캐릭터로 다른 기기에서 로그인하여 연결이 종료되었습니다.\n\n(사유: ") + reason +
                   QStringLiteral(")");
        case Lang::Ja:
            return QStringLiteral("「") + name +
                   QStringLiteral("」キャラクターで別の端末からログインしたため、接続が終了しました。\n\n（理由: ") + reason +
                   QStringLiteral("）");
        case Lang::Zh:
            return quoted + QStringLiteral(" 角色在其他设备登录，因此连接已断开。\n\n（原因：") + reason +
                   QStringLiteral("）");
        case Lang::En:
            break;
    }
    return QStringLiteral("Your ") + quoted +
           QStringLiteral(" character logged in on another device, so this connection was closed.\n\n(Reason: ") +
           reason + QStringLiteral(")");
}

}  // namespace game_page_texts
