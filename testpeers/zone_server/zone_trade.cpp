// The trade side of the zone world: requests and their answers, the open trade with both offers, each
// change echoed to both traders, both confirmations, and the exchange of the offered items.
#include <QLineF>
#include <algorithm>

#include "base/log.h"
#include "zone_world.h"

namespace zonepeer {

namespace {

constexpr std::int64_t kRequestLifeMs = 60000;  // as long as a client shows a request
constexpr double kTradeRangeCm = 1500;

// Hands back a pointer into the given stock, so the same lookup serves for reading a count and for
// changing it. An id that is no potion gives null, which a caller has to rule out before it
// follows the pointer.
int* potionSlot(TownStock& s, const QString& id) {
    if (id == QLatin1String("potion_hp")) return &s.hpPotions;
    if (id == QLatin1String("potion_run")) return &s.runPotions;
    if (id == QLatin1String("potion_atkspeed")) return &s.aspdPotions;
    if (id == QLatin1String("potion_crit")) return &s.critPotions;
    return nullptr;
}

/// How many of a potion a stock holds; -1 for an id that is no potion.
int potionsHeld(TownStock s, const QString& id) {
    // The stock is taken by value because potionSlot needs one it may change, while the callers
    // hold a const one. The slot points into that copy, so it may be read here but must not leave
    // the function.
    const int* slot = potionSlot(s, id);
    return slot ? *slot : -1;
}

/// How many pieces of a gear item may leave the stock: the equipped one stays.
int gearTradable(const TownStock& s, const QString& id) {
    // With 3 pieces of the equipped weapon in stock the result is 2; with a single one it is 0. An
    // id the stock does not hold also gives 0, so gear has no separate answer for an unknown id as
    // potions have.
    return s.stackables.value(id) - (s.weapon == id ? 1 : 0);
}

/// An offer list: "id:count" items joined by ",", or "-" when empty.
QString offerList(const QMap<QString, int>& items) {
    // A QMap runs in key order, so the same offer gives the same text whatever order its items
    // were put in.
    QStringList parts;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        parts << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(','));
}

double tradeDistance(QPointF a, QPointF b) {
    return QLineF(a, b).length();
}

}  // namespace

// Requests are matched by the pair of session ids, the sender's own id coming from its connection
// and the other's from the line. A command with too few tokens falls through all the branches and
// is ignored without an answer.
void ZoneWorld::onTradeCommand(Hunter& h, const QStringList& t) {
    const QString& kind = t.first();
    const std::int64_t sid = h.client.sid;
    if (kind == QLatin1String("TREQ") && t.size() >= 2) return requestTrade(h, t[1].toLongLong());
    if (kind == QLatin1String("TACCEPT") && t.size() >= 2) return acceptTrade(h, t[1].toLongLong());
    if (kind == QLatin1String("TDECLINE") && t.size() >= 2) {
        const std::int64_t from = t[1].toLongLong();
        // The number of erased requests decides whether anything is sent: a decline that matches
        // no stored request ends here, so a client cannot make the server send "declined" to
        // someone who never asked.
        if (std::erase_if(tradeRequests_,
                          [&](const TradeRequest& r) { return r.fromSid == from && r.toSid == sid; }) == 0)
            return;
        if (Hunter* requester = hunterBySid(from))
            peer_.sendLine(QStringLiteral("TERR declined"), requester->client);
        return;
    }
    if (kind == QLatin1String("TCANCELREQ") && t.size() >= 2) {
        const std::int64_t to = t[1].toLongLong();
        // The mirror of TDECLINE: here the sender is the one who asked, so the two ids change
        // places in the match. Again the other side hears of it only if a request was really
        // withdrawn.
        if (std::erase_if(tradeRequests_,
                          [&](const TradeRequest& r) { return r.fromSid == sid && r.toSid == to; }) == 0)
            return;
        if (Hunter* target = hunterBySid(to)) peer_.sendLine(QStringLiteral("TINVCANCELED"), target->client);
        return;
    }
    if (kind == QLatin1String("TCANCEL")) {
        // Also answered without an open trade, so that a client that missed the end closes its window.
        if (h.tradePeerSid == 0) return peer_.sendLine(QStringLiteral("TRES 0 cancelled"), h.client);
        return closeTrade(h, QStringLiteral("TRES 0 cancelled"), QStringLiteral("TRES 0 cancelled"));
    }
    // Everything above works without an open trade. From here on tradePeerSid must name a partner,
    // since each command changes the offer or the confirmation that belongs to that trade.
    if (h.tradePeerSid == 0) return;  // the rest change an open trade
    if (kind == QLatin1String("TSETGEAR") || kind == QLatin1String("TSETPOTION")) {
        setOffer(h, t);
    } else if (kind == QLatin1String("TCLEAR")) {
        // The fresh offer drops the items and this hunter's own confirmation in one go, so only
        // the partner's flag has to be reset by hand. Without that the partner would stay
        // confirmed for items that are gone.
        h.offer = {};
        if (Hunter* partner = hunterBySid(h.tradePeerSid)) partner->offer.ready = false;
        sendTradeUpdate(h);
    } else if (kind == QLatin1String("TREADY") && t.size() >= 3) {
        // Any third token other than "1" takes the confirmation back.
        setReady(h, t[2] == QLatin1String("1"));
    }
}

// Checks the refusals in a fixed order and reports the first that applies, to the asker alone. If
// none applies, it stores a request and invites the other; no trade state changes until
// acceptTrade finds that request.
void ZoneWorld::requestTrade(Hunter& h, std::int64_t otherSid) {
    Hunter* other = hunterBySid(otherSid);
    QString refusal;
    if (!other)
        refusal = QStringLiteral("offline");
    else if (other == &h)
        refusal = QStringLiteral("self");
    else if (h.hp <= 0 || other->hp <= 0)
        refusal = QStringLiteral("dead");
    else if (h.tradePeerSid != 0 || other->tradePeerSid != 0)
        refusal = QStringLiteral("busy");
    else if (tradeDistance(h.position, other->position) > kTradeRangeCm)
        refusal = QStringLiteral("range");
    if (!refusal.isEmpty()) return peer_.sendLine(QStringLiteral("TERR ") + refusal, h.client);
    const std::int64_t sid = h.client.sid;
    // An older request to the same hunter is replaced, so a pair has at most one in each
    // direction, and asking again starts its lifetime anew.
    std::erase_if(tradeRequests_,
                  [&](const TradeRequest& r) { return r.fromSid == sid && r.toSid == otherSid; });
    tradeRequests_.push_back({sid, otherSid, worldMs()});
    peer_.sendLine(QStringLiteral("TINV %1 %2").arg(sid).arg(nameField(h.client.name)), other->client);
}

// Turns a stored request into an open trade. The request is used up by the first attempt, even a
// refused one, so after a refusal the requester has to ask again.
void ZoneWorld::acceptTrade(Hunter& h, std::int64_t requesterSid) {
    const std::int64_t sid = h.client.sid;
    const auto request =
        std::find_if(tradeRequests_.begin(), tradeRequests_.end(),
                     [&](const TradeRequest& r) { return r.fromSid == requesterSid && r.toSid == sid; });
    if (request == tradeRequests_.end()) return peer_.sendLine(QStringLiteral("TERR expired"), h.client);
    // Worked out before the erase, which makes the iterator invalid. The limit itself still counts
    // as in time: a request made at 10000 ms can be accepted at 70000 ms but not at 70001 ms.
    const bool expired = worldMs() - request->atMs > kRequestLifeMs;
    tradeRequests_.erase(request);
    // The checks of requestTrade are made again because up to a minute may have passed, in which
    // either hunter can have died, walked off, left or opened a trade with someone else.
    Hunter* requester = hunterBySid(requesterSid);
    QString refusal;
    if (expired)
        refusal = QStringLiteral("expired");
    else if (!requester)
        refusal = QStringLiteral("offline");
    else if (h.hp <= 0 || requester->hp <= 0)
        refusal = QStringLiteral("dead");
    else if (h.tradePeerSid != 0 || requester->tradePeerSid != 0)
        refusal = QStringLiteral("busy");
    else if (tradeDistance(h.position, requester->position) > kTradeRangeCm)
        refusal = QStringLiteral("range");
    if (!refusal.isEmpty()) {
        peer_.sendLine(QStringLiteral("TERR ") + refusal, h.client);
        // Both sides are told here, since the requester is still waiting for an answer; a
        // requester who is offline has no connection to write to.
        if (requester) peer_.sendLine(QStringLiteral("TERR ") + refusal, requester->client);
        return;
    }
    // Both sides get the same number, so it is raised once, outside the loop.
    const std::int64_t tradeId = ++tradeSeq_;
    // Runs the same steps from each side. The two tradePeerSid fields must point at each other for
    // as long as the trade is open, because the partner is looked up through them each time and 0
    // stands for no trade.
    for (auto [self, other] : {std::pair{&h, requester}, std::pair{requester, &h}}) {
        self->tradePeerSid = other->client.sid;
        self->tradeId = tradeId;
        self->offer = {};
        peer_.sendLine(QStringLiteral("TOPEN %1 %2 %3")
                           .arg(tradeId)
                           .arg(other->client.sid)
                           .arg(nameField(other->client.name)),
                       self->client);
    }
}

// A change of either offer withdraws both confirmations, so that nobody confirms an offer that then
// changes under them.
void ZoneWorld::setOffer(Hunter& h, const QStringList& t) {
    Hunter* partner = hunterBySid(h.tradePeerSid);
    if (!partner || t.size() < 3) return;
    const bool gear = t[0] == QLatin1String("TSETGEAR");
    const QString& id = t[1];
    bool isNumber = false;
    const int count = t[2].toInt(&isNumber);
    // The most this hunter may offer: gear without the equipped piece, or the potion count, which
    // is -1 for an id that is no potion.
    const int held = gear ? gearTradable(h.stock, id) : potionsHeld(h.stock, id);
    // The negative limit refuses an unknown potion id even with a count of 0, which keeps such ids
    // out of the offer; completeTrade depends on that. With two potion_run in stock, a count of 2
    // passes and 3 is answered with "TERR qty".
    if (id.isEmpty() || !isNumber || count < 0 || held < 0 || count > held)
        return peer_.sendLine(QStringLiteral("TERR qty"), h.client);
    // The count replaces the earlier one and is not added to it. Zero takes the item out, so the
    // maps hold positive counts only and an emptied offer is listed as "-".
    QMap<QString, int>& items = gear ? h.offer.gear : h.offer.potions;
    if (count == 0)
        items.remove(id);
    else
        items[id] = count;
    // Both flags are cleared before the update goes out, so the line that shows the new items also
    // shows both confirmations withdrawn.
    h.offer.ready = false;
    partner->offer.ready = false;
    sendTradeUpdate(h);
}

// Sets one side's confirmation; whichever side confirms second sets off the exchange from inside
// this call.
void ZoneWorld::setReady(Hunter& h, bool ready) {
    Hunter* partner = hunterBySid(h.tradePeerSid);
    // The partner's session can no longer be found, so there is nobody to trade with: this side's
    // state is cleared and only this side gets a line.
    if (!partner) return closeTrade(h, QStringLiteral("TRES 0 partner_left"), {});
    h.offer.ready = ready;
    // Sent before the outcome is decided, so both windows show the last confirmation before the
    // result line arrives.
    sendTradeUpdate(h);
    if (!h.offer.ready || !partner->offer.ready) return;
    // Both confirmed: the offers must still be held (a potion may have been drunk meanwhile).
    if (!offerHeld(h) || !offerHeld(*partner))
        return closeTrade(h, QStringLiteral("TRES 0 qty"), QStringLiteral("TRES 0 qty"));
    completeTrade(h, *partner);
}

// Measures the offer against the stock as it is now, not as it was when setOffer accepted it. One
// item short is enough to fail, and an empty offer passes, so a one-sided gift is possible.
bool ZoneWorld::offerHeld(const Hunter& h) const {
    for (auto it = h.offer.gear.cbegin(); it != h.offer.gear.cend(); ++it)
        if (it.value() > gearTradable(h.stock, it.key())) return false;
    for (auto it = h.offer.potions.cbegin(); it != h.offer.potions.cend(); ++it)
        if (it.value() > potionsHeld(h.stock, it.key())) return false;
    return true;
}

// Moves both offers between the stocks and ends the trade. It checks nothing itself: the caller
// must have found both offers held, as setReady does right before.
void ZoneWorld::completeTrade(Hunter& a, Hunter& b) {
    const auto give = [](const TradeOffer& offer, TownStock& from, TownStock& to) {
        for (auto it = offer.gear.cbegin(); it != offer.gear.cend(); ++it) {
            // A count that reaches zero loses its entry, so the stock keeps no items with 0
            // pieces: 3 less 2 leaves 1, while 1 less 1 removes the id.
            if ((from.stackables[it.key()] -= it.value()) <= 0) from.stackables.remove(it.key());
            to.stackables[it.key()] += it.value();
        }
        // The slots are followed without a null check because setOffer lets only known potion ids
        // into an offer.
        for (auto it = offer.potions.cbegin(); it != offer.potions.cend(); ++it) {
            *potionSlot(from, it.key()) -= it.value();
            *potionSlot(to, it.key()) += it.value();
        }
    };
    const TradeOffer fromA = a.offer;
    const TradeOffer fromB = b.offer;
    // The order of the two calls does not matter, even for an item both offer, as each side held
    // its own part beforehand. If A gives 2 of 3 potions and B gives 1 of 1, the counts go to 1
    // and 3, then to 2 and 2.
    give(fromA, a.stock, b.stock);
    give(fromB, b.stock, a.stock);
    // Logged before closeTrade, which sets the trade id back to 0.
    base::logLine(QStringLiteral("zone_server"), QStringLiteral("trade %1 between sessions %2 and %3 done")
                                                     .arg(a.tradeId)
                                                     .arg(a.client.sid)
                                                     .arg(b.client.sid));
    closeTrade(a, QStringLiteral("TRES 1 done"), QStringLiteral("TRES 1 done"));
    sendInv(a);
    sendInv(b);
}

// Ends a trade for both sides, whatever the reason, and sends each its own result line. An empty
// line means that side is told nothing.
void ZoneWorld::closeTrade(Hunter& h, const QString& tresLine, const QString& partnerTresLine) {
    // Looked up first, because the loop clears tradePeerSid, the only link to the partner. It may
    // be null when the partner is gone, and then just this side is reset.
    Hunter* partner = hunterBySid(h.tradePeerSid);
    for (Hunter* side : {&h, partner}) {
        if (!side) continue;
        side->tradePeerSid = 0;
        side->tradeId = 0;
        side->offer = {};
    }
    if (!tresLine.isEmpty()) peer_.sendLine(tresLine, h.client);
    if (partner && !partnerTresLine.isEmpty()) peer_.sendLine(partnerTresLine, partner->client);
}

// "TUPD" with the own and the other's ready flags, then the own gear and potions and the other's, to
// each trader from its own side.
void ZoneWorld::sendTradeUpdate(const Hunter& h) {
    const Hunter* partner = hunterBySid(h.tradePeerSid);
    if (!partner) return;
    // If one side has confirmed 2 potion_hp against nothing, it reads "TUPD 1 0 - potion_hp:2 - -"
    // and its partner "TUPD 0 1 - - - potion_hp:2".
    for (auto [self, other] : {std::pair{&h, partner}, std::pair{partner, &h}})
        peer_.sendLine(QStringLiteral("TUPD %1 %2 %3 %4 %5 %6")
                           .arg(self->offer.ready ? 1 : 0)
                           .arg(other->offer.ready ? 1 : 0)
                           .arg(offerList(self->offer.gear), offerList(self->offer.potions),
                                offerList(other->offer.gear), offerList(other->offer.potions)),
                       self->client);
}

// Unties a leaving hunter from its trade, its requests, its invitations and its party. It has to
// run while the hunter is still in the list, as onLeave does, because the others are told by
// looking sessions up there.
void ZoneWorld::releaseHunter(Hunter& h) {
    const std::int64_t sid = h.client.sid;
    // The leaving side gets an empty line, so only the partner hears of the end.
    if (h.tradePeerSid != 0) closeTrade(h, {}, QStringLiteral("TRES 0 partner_left"));
    // Notifies first and erases afterwards, since removing entries inside the loop would upset the
    // iteration. Which line goes out depends on the direction: someone who was asked sees the
    // invitation withdrawn, someone who asked learns that the other is offline.
    for (const TradeRequest& r : tradeRequests_) {
        if (r.fromSid == sid) {
            if (Hunter* target = hunterBySid(r.toSid))
                peer_.sendLine(QStringLiteral("TINVCANCELED"), target->client);
        } else if (r.toSid == sid) {
            if (Hunter* requester = hunterBySid(r.fromSid))
                peer_.sendLine(QStringLiteral("TERR offline"), requester->client);
        }
    }
    std::erase_if(tradeRequests_, [&](const TradeRequest& r) { return r.fromSid == sid || r.toSid == sid; });
    // Party invitations follow the same pattern as the trade requests above.
    for (const PartyInvitation& i : invitations_) {
        if (i.fromSid == sid) {
            if (Hunter* invitee = hunterBySid(i.toSid))
                peer_.sendLine(QStringLiteral("PINVCANCELED"), invitee->client);
        } else if (i.toSid == sid) {
            if (Hunter* inviter = hunterBySid(i.fromSid))
                peer_.sendLine(QStringLiteral("PERR offline"), inviter->client);
        }
    }
    std::erase_if(invitations_, [&](const PartyInvitation& i) { return i.fromSid == sid || i.toSid == sid; });
    leaveParty(h);
}

}  // namespace zonepeer
