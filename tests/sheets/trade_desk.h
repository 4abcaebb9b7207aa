/*
 * Plays the server's half of a trade in a test: command lines from the clients enter at
 * onCommand(), change the two stored sides and go back out through the peer as TINV, TOPEN, TUPD
 * and TRES lines. TACCEPT fills both sides, and later commands look their sender up there, so it
 * has to come before them. A changed offer or ready flag is answered to both clients, written from
 * the receiver's standpoint. bindTradeHooks() supplies the other end, turning the game page's
 * callbacks into zone commands.
 */
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "sheets_fixture.h"
#include "zone_test_peer.h"

namespace sheets_test {

/// The zone server's side of one trade between two clients, answering the clients' trade commands.
class TradeDesk {
public:
    // Keeps a reference, so the peer has to outlive the desk.
    explicit TradeDesk(zonepeer::ZoneTestPeer& peer) : peer_(peer) {}

    // t is the split command line with its kind at index 0 and must not be empty, since first()
    // needs an element. A missing argument is tolerated: value() then gives an empty string, which
    // converts to 0. Kinds without a branch are ignored.
    void onCommand(const zonepeer::PeerClient& from, const QStringList& t) {
        const QString& kind = t.first();
        if (kind == QLatin1String("TREQ")) {
            if (auto to = clientBySid(t.value(1).toLongLong()))
                peer_.sendLine(QStringLiteral("TINV %1 %2").arg(from.sid).arg(from.name), *to);
        } else if (kind == QLatin1String("TACCEPT")) {
            open(from, t.value(1).toLongLong());
        } else if (kind == QLatin1String("TSETPOTION") || kind == QLatin1String("TSETGEAR")) {
            Side& side = sideOf(from);
            auto& items = kind == QLatin1String("TSETPOTION") ? side.potions : side.gear;
            // The count is a new total, not a step: 2 after 1 stores 2. Zero, a negative or
            // unreadable number removes the item, so the maps hold positive counts alone.
            const int count = t.value(2).toInt();
            if (count <= 0) items.remove(t.value(1));
            else items[t.value(1)] = count;
            changed();
        } else if (kind == QLatin1String("TCLEAR")) {
            sideOf(from).potions.clear();
            sideOf(from).gear.clear();
            changed();
        } else if (kind == QLatin1String("TREADY")) {
            sideOf(from).ready = t.value(2) == QLatin1String("1");
            // Both clients get the new flags in a TUPD before the TRES that may end the trade.
            update();
            if (sides_[0].ready && sides_[1].ready) finish(true, QStringLiteral("done"));
        } else if (kind == QLatin1String("TCANCEL")) {
            finish(false, QStringLiteral("partner_left"), &from);
        }
    }

    // Trades opened so far; the running value is also the trade's number in TOPEN.
    int trades = 0;
    // Goes up on a successful finish; a cancelled trade leaves it alone.
    int completed = 0;

private:
    struct Side {
        zonepeer::PeerClient client;
        QMap<QString, int> potions, gear;
        bool ready = false;
    };

    std::optional<zonepeer::PeerClient> clientBySid(std::int64_t sid) const {
        for (const auto& c : peer_.clients())
            if (c.sid == sid) return c;
        return std::nullopt;
    }
    void open(const zonepeer::PeerClient& accepter, std::int64_t requesterSid) {
        const auto requester = clientBySid(requesterSid);
        // An unknown requester leaves the sides and the count untouched, and nothing is sent.
        if (!requester) return;
        ++trades;
        // The requester is side 0, the accepter side 1. New Side objects drop the offers and flags
        // of the trade before.
        sides_ = {Side{*requester, {}, {}, false}, Side{accepter, {}, {}, false}};
        for (int i = 0; i < 2; ++i) {
            const Side& other = sides_[1 - i];
            peer_.sendLine(QStringLiteral("TOPEN %1 %2 %3").arg(trades).arg(other.client.sid).arg(other.client.name),
                           sides_[i].client);
        }
    }
    // A sid other than side 0's falls to side 1, so the caller must be one of the two traders.
    Side& sideOf(const zonepeer::PeerClient& c) { return sides_[0].client.sid == c.sid ? sides_[0] : sides_[1]; }
    // Joins in key order: two potion_hp and one potion_run give "potion_hp:2,potion_run:1". An
    // empty map gives "-", so the space-separated line keeps its number of fields.
    static QString csv(const QMap<QString, int>& items) {
        QStringList parts;
        for (auto it = items.begin(); it != items.end(); ++it) parts << it.key() + ":" + QString::number(it.value());
        return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(','));
    }
    /// A changed offer withdraws both confirmations.
    void changed() {
        sides_[0].ready = sides_[1].ready = false;
        update();
    }
    // Sends the state twice with the roles swapped: if side 0 alone is ready, it reads "TUPD 1 0"
    // and side 1 reads "TUPD 0 1".
    void update() {
        for (int i = 0; i < 2; ++i) {
            const Side& own = sides_[i];
            const Side& other = sides_[1 - i];
            peer_.sendLine(QStringLiteral("TUPD %1 %2 %3 %4 %5 %6")
                               .arg(own.ready ? 1 : 0)
                               .arg(other.ready ? 1 : 0)
                               .arg(csv(own.gear), csv(own.potions), csv(other.gear), csv(other.potions)),
                           own.client);
        }
    }
    // Without a canceller both sides get the given reason. With one, its own side reads "TRES 0
    // self" and the partner "TRES 0 partner_left".
    void finish(bool ok, const QString& reason, const zonepeer::PeerClient* canceller = nullptr) {
        if (ok) ++completed;
        for (const Side& side : sides_) {
            const bool self = canceller != nullptr && canceller->sid == side.client.sid;
            peer_.sendLine(QStringLiteral("TRES %1 %2").arg(ok ? 1 : 0).arg(self ? QStringLiteral("self") : reason),
                           side.client);
        }
    }

    zonepeer::ZoneTestPeer& peer_;
    std::array<Side, 2> sides_;
};

/// The game page's trade hooks: each sends its zone command when the session has a client.
inline void bindTradeHooks(Client& c) {
    // The hooks capture this raw pointer, so the session must outlive their last call. They ask
    // for client() on each call instead of storing it, so a client replaced later is still found.
    zone::ZoneSessionController* s = c.session.get();
    game::IsoHuntGame& g = *c.game;
    g.onTradeRequest = [s](std::int64_t sid) { if (auto* z = s->client()) z->sendTradeRequest(sid); };
    g.onTradeAccept = [s](std::int64_t sid) { if (auto* z = s->client()) z->sendTradeAccept(sid); };
    g.onTradeSetPotion = [s](const QString& id, int n) { if (auto* z = s->client()) z->sendTradeSetPotion(id, n); };
    g.onTradeSetGear = [s](const QString& id, int n) { if (auto* z = s->client()) z->sendTradeSetGear(id, n); };
    g.onTradeClearOffer = [s] { if (auto* z = s->client()) z->sendTradeClearOffer(); };
    g.onTradeReady = [s](bool ready) { if (auto* z = s->client()) z->sendTradeReady(ready); };
    g.onTradeCancel = [s] { if (auto* z = s->client()) z->sendTradeCancel(); };
}

}  // namespace sheets_test
