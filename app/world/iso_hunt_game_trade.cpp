// Face-to-face trade as the game object sees it: requests with their timers, the open trade, the
// zone's trade events and their toasts. The offers shown change only when the server answers.
#include "world/iso_hunt_game.h"
#include "world/render/party_trade_texts.h"

namespace game {

namespace {

// Covers sent and incoming requests alike. When it runs out only the local value is cleared; no
// hook is called.
constexpr double kTradeRequestSec = 60;
constexpr double kTradeToastSec = 3;

// Gathers the call operators of its lambdas into one overload set, so std::visit picks the lambda
// by event type. An event type that no lambda accepts fails to compile.
template <class... Ts>
struct TradeVisitor : Ts... {
    using Ts::operator()...;
};
// Clang 14 deduces no aggregate's template arguments by itself.
template <class... Ts>
TradeVisitor(Ts...) -> TradeVisitor<Ts...>;

}  // namespace

// Does nothing without a selection, during an open trade, or when the same player already has the
// pending request, so repeated calls neither resend it nor extend its timer.
void IsoHuntGame::requestTrade() {
    const auto selected = selectedPc.value();
    if (!selected || trade.value()) return;
    if (sentTradeRequestSid.value() == selected->sid) return;
    // A request to another player replaces the pending one locally without withdrawing it.
    const std::int64_t sid = selected->sid;
    if (onTradeRequest) onTradeRequest(sid);
    sentTradeRequestSid.setValue(sid);
    // The timer carries its own sid, so it clears only the request it was started for and leaves a
    // later one to another player.
    sentTradeRequestTimer_.start(*this, kTradeRequestSec, [this, sid] {
        if (sentTradeRequestSid.value() == sid) sentTradeRequestSid.setValue(std::nullopt);
    });
}

// The hook is told the sid first, since the value holding it is cleared right after.
void IsoHuntGame::cancelTradeRequest() {
    if (const auto sid = sentTradeRequestSid.value(); sid && onTradeCancelRequest) onTradeCancelRequest(*sid);
    sentTradeRequestSid.setValue(std::nullopt);
    sentTradeRequestTimer_.cancel();
}

// Only sends the answer and drops the prompt. The trade itself appears when TradeOpened reaches
// _routeTrade.
void IsoHuntGame::acceptTradeRequest() {
    if (const auto request = incomingTradeRequest.value(); request && onTradeAccept)
        onTradeAccept(request->requesterId);
    incomingTradeRequest.setValue(std::nullopt);
}

void IsoHuntGame::declineTradeRequest() {
    if (const auto request = incomingTradeRequest.value(); request && onTradeDecline)
        onTradeDecline(request->requesterId);
    incomingTradeRequest.setValue(std::nullopt);
}

void IsoHuntGame::setTradeOfferGear(const QString& itemId, int quantity) {
    if (onTradeSetGear) onTradeSetGear(itemId, quantity);
}

void IsoHuntGame::setTradeOfferPotion(const QString& itemId, int quantity) {
    if (onTradeSetPotion) onTradeSetPotion(itemId, quantity);
}

void IsoHuntGame::clearTradeOffer() {
    if (onTradeClearOffer) onTradeClearOffer();
}

void IsoHuntGame::setTradeReady(bool ready) {
    if (onTradeReady) onTradeReady(ready);
}

// Leaves `trade` set; it is cleared when a TradeResult comes in through _routeTrade.
void IsoHuntGame::cancelTrade() {
    if (onTradeCancel) onTradeCancel();
}

// A code without a text in the current language setting changes nothing: a toast already showing
// keeps its text and its timer.
void IsoHuntGame::_showTradeToast(const QString& code) {
    const auto text = tradeMessage(language, code);
    if (!text) return;
    tradeToast.setValue(*text);
    tradeToastTimer_.start(*this, kTradeToastSec, [this] { tradeToast.setValue(std::nullopt); });
}

void IsoHuntGame::_routeTrade(const zone::ZoneTradeEvent& event) {
    std::visit(TradeVisitor{
                   [&](const zone::TradeRequestReceived& e) {
                       incomingTradeRequest.setValue(e.request);
                       const std::int64_t requester = e.request.requesterId;
                       // The requester is compared on expiry, so a request from someone else that
                       // has replaced this one stays.
                       incomingTradeRequestTimer_.start(*this, kTradeRequestSec, [this, requester] {
                           if (incomingTradeRequest.value() && incomingTradeRequest.value()->requesterId == requester)
                               incomingTradeRequest.setValue(std::nullopt);
                       });
                   },
                   [&](const zone::TradeRequestCanceled&) { incomingTradeRequest.setValue(std::nullopt); },
                   [&](const zone::TradeOpened& e) {
                       // An open trade settles requests in both directions and ends the selection,
                       // whichever side had asked.
                       trade.setValue(zone::TradeState::opened(e));
                       incomingTradeRequest.setValue(std::nullopt);
                       sentTradeRequestSid.setValue(std::nullopt);
                       sentTradeRequestTimer_.cancel();
                       clearSelectedPc();
                   },
                   [&](const zone::TradeUpdated& e) {
                       // An update with no trade open is dropped.
                       if (const auto open = trade.value()) trade.setValue(open->copyWith(e.own, e.peer));
                   },
                   [&](const zone::TradeResult& e) {
                       // A failed commit keeps the trade open and only shows the toast. Any other
                       // result, good or bad, closes it.
                       if (!e.ok && e.reason == QLatin1String("commit_failed")) {
                           _showTradeToast(e.reason);
                           return;
                       }
                       trade.setValue(std::nullopt);
                       _showTradeToast(e.ok ? QStringLiteral("done") : e.reason);
                   },
                   [&](const zone::TradeErrorReceived& e) {
                       // An error ends the pending sent request but leaves an open trade as it is.
                       sentTradeRequestSid.setValue(std::nullopt);
                       sentTradeRequestTimer_.cancel();
                       _showTradeToast(e.code);
                   },
               },
               event);
}

}  // namespace game
