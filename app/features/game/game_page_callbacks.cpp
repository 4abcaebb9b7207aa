// The game page's own handlers behind the game's callbacks: party invitation and acceptance,
// reporting and blocking a player, and the trade overlay.
#include "base/log.h"
#include "features/game/game_page.h"
#include "features/game/game_page_texts.h"
#include "features/group_chat/group_chat_texts.h"
#include "state/chat_controller.h"
#include "state/party_controller.h"
#include "state/zone_session_controller.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace game {

// Nothing is awaited here, so the checks and the send run in one go. A missing client, a missing
// party controller or an empty party id all give false, and no invitation is sent. The client is
// checked before ensureParty, so no party is formed for an invitation that cannot go out.
QCoro::Task<bool> GamePage::onPartyRequest(std::int64_t sid) {
    zone::V5ZoneClient* client = zone().client();
    if (!client) {
        base::logLine(QStringLiteral("party"), QStringLiteral("초대 송신 실패 — Zone client 미연결(target=%1)").arg(sid));
        co_return false;
    }
    const QString partyId = deps_->party ? deps_->party->ensureParty() : QString();
    if (partyId.isEmpty()) {
        base::logLine(QStringLiteral("party"),
                      QStringLiteral("초대 송신 실패 — ensureParty null(Nakama 파티 생성/소켓 실패)"));
        co_return false;
    }
    // The client read above is only used while it is still the live one.
    if (zone().client() != client) co_return false;
    client->sendPartyInvite(sid, partyId);
    co_return true;
}

// Success is silent here. A missing party controller counts as a failed join, and a failure
// reaches the player through the game's error display, provided the game still exists.
QCoro::Task<> GamePage::onPartyAccept(zone::PartyInvite invite) {
    const bool joined = deps_->party && deps_->party->joinParty(invite.partyId);
    if (joined) co_return;
    base::logLine(QStringLiteral("party"),
                  QStringLiteral("초대 수락 실패 — joinParty(%1) 파티 형성 불가").arg(invite.partyId));
    if (game_) game_->showPartyError(QStringLiteral("joinfail"));
}

QCoro::Task<> GamePage::reportUser(QString accountId, QString name, QString text) {
    const base::LifetimeGuard guard = lifetime_.guard();
    if (!deps_->sheets.reportReason) co_return;
    const std::optional<QString> reason = co_await deps_->sheets.reportReason(this);
    // The guard is tested first because the page may have gone while the sheet was open, and deps_
    // belongs to the page. A dismissed sheet yields no reason, so nothing is sent or shown.
    if (!guard || !reason || !deps_->chat) co_return;
    // The local copy keeps the controller alive across the wait, independently of the page.
    const std::shared_ptr<social::ChatController> chat = deps_->chat;
    const bool reported = co_await chat->reportBubble(text, name, *reason, accountId);
    if (!guard) co_return;
    showSnackBar(reported ? game_page_texts::kReported.in(lang_) : game_page_texts::kReportFailed.in(lang_));
}

// Without a chat controller the result stays false, so the player sees the failure notice, whereas
// reportUser ends silently in that case.
QCoro::Task<> GamePage::blockUser(QString accountId, QString name) {
    const base::LifetimeGuard guard = lifetime_.guard();
    bool blocked = false;
    if (deps_->chat) {
        const std::shared_ptr<social::ChatController> chat = deps_->chat;
        blocked = co_await chat->blockUser(accountId);
    }
    if (!guard) co_return;
    // "Blocked" only for a block the server took; a refused one says so.
    showSnackBar(blocked ? group_chat_texts::blockedNotice(lang_, name) : game_page_texts::kBlockFailed.in(lang_));
}

void GamePage::onTradeStateChanged() {
    if (!game_) return;
    // The overlay follows the trade value: it is active exactly while the value holds a trade.
    setOverlayActive(QStringLiteral("trade"), game_->trade.value().has_value());
}

// Without a navigator above the page the text is dropped.
void GamePage::showSnackBar(const QString& text) {
    if (ui::Navigator* navigator = ui::Navigator::of(this)) {
        ui::SnackBar bar;
        bar.text = text;
        navigator->showSnackBar(bar);
    }
}

}  // namespace game
