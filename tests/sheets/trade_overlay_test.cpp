// Two clients trading through the zone peer, each with its own trade overlay on real widgets: the
// peer plays the trade desk of the zone server (invitation, opening, offers, ready flags, result).
#include <QAbstractButton>
#include <QLineEdit>
#include <QMap>
#include <QTest>

#include "features/game/sheets/trade_overlay.h"
#include "sheets_fixture.h"

namespace {

using sheets::TradeOverlay;

/// The zone server's side of one trade between two clients, answering the clients' trade commands.
class TradeDesk {
public:
    explicit TradeDesk(zonepeer::ZoneTestPeer& peer) : peer_(peer) {}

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
            update();
            if (sides_[0].ready && sides_[1].ready) finish(true, QStringLiteral("done"));
        } else if (kind == QLatin1String("TCANCEL")) {
            finish(false, QStringLiteral("partner_left"), &from);
        }
    }

    int trades = 0;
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
        if (!requester) return;
        ++trades;
        sides_ = {Side{*requester, {}, {}, false}, Side{accepter, {}, {}, false}};
        for (int i = 0; i < 2; ++i) {
            const Side& other = sides_[1 - i];
            peer_.sendLine(QStringLiteral("TOPEN %1 %2 %3").arg(trades).arg(other.client.sid).arg(other.client.name),
                           sides_[i].client);
        }
    }
    Side& sideOf(const zonepeer::PeerClient& c) { return sides_[0].client.sid == c.sid ? sides_[0] : sides_[1]; }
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

class TradeOverlayTest : public sheets_test::SheetsTest {
protected:
    void SetUp() override {
        SheetsTest::SetUp();
        peer.setCommandHandler([this](const zonepeer::PeerClient& c, const QStringList& t) { desk.onCommand(c, t); });
        connect(alice, QStringLiteral("alice"));
        connect(bob, QStringLiteral("bob"));
        for (sheets_test::Client* c : {&alice, &bob}) bindTrade(*c);
        // Alice: three HP potions and two plasma rifles, one of them worn; Bob: five run potions.
        peer.sendLine(QStringLiteral("INV 3 0 0 s1_weapon:2 s1_weapon - - 0 - - - - -"), peerClient("alice"));
        peer.sendLine(QStringLiteral("INV 0 5 0 - - - - 0 - - - - -"), peerClient("bob"));
        ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().ready && bob.game->inventory.value().ready; }));

        aliceOverlay = new TradeOverlay(*alice.game, l10n::Lang::En, top());
        bobArea.resize(900, 640);
        bobOverlay = new TradeOverlay(*bob.game, l10n::Lang::En, &bobArea);
        bobArea.show();
    }

    /// The page's trade hooks: each sends its zone command when the session has a client.
    void bindTrade(sheets_test::Client& c) {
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

    /// Alice asks, Bob accepts; both overlays open.
    void openTrade() {
        alice.game->onTradeRequest(peerClient("bob").sid);
        ASSERT_TRUE(waitFor([&] { return bob.game->incomingTradeRequest.value().has_value(); }));
        bob.game->onTradeAccept(peerClient("alice").sid);
        ASSERT_TRUE(waitFor([&] { return alice.game->trade.value() && bob.game->trade.value(); }));
        ASSERT_TRUE(aliceOverlay->isVisible());
        ASSERT_TRUE(bobOverlay->isVisible());
    }

    template <typename T = QAbstractButton>
    static T* in(TradeOverlay* overlay, const QString& name) {
        return overlay->card() ? overlay->card()->findChild<T*>(name) : nullptr;
    }
    static QAbstractButton* rowButton(TradeOverlay* overlay, const QString& id, const char* name) {
        QWidget* row = in<QWidget>(overlay, QStringLiteral("tradeRow_") + id);
        return row ? row->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
    }
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        pump();
    }
    static int offered(game::IsoHuntGame& g, const QString& id, bool potions) {
        const auto& trade = g.trade.value();
        if (!trade) return -1;
        return potions ? trade->own.potions.count(id) : trade->own.gear.count(id);
    }

    TradeDesk desk{peer};
    sheets_test::Client alice;
    sheets_test::Client bob;
    TradeOverlay* aliceOverlay = nullptr;
    QWidget bobArea;
    TradeOverlay* bobOverlay = nullptr;
};

TEST_F(TradeOverlayTest, fromRequestToBothConfirmed) {
    openTrade();
    const QString hp = QStringLiteral("potion_hp");
    const QString rifle = QStringLiteral("s1_weapon");
    EXPECT_EQ(aliceOverlay->tab(), 0);
    EXPECT_NE(in<QWidget>(aliceOverlay, QStringLiteral("tradeOwnEmpty")), nullptr);

    // Steppers send the new total; what shows comes back from the server.
    click(rowButton(aliceOverlay, hp, "tradePlus"));
    ASSERT_TRUE(waitFor([&] { return offered(*alice.game, hp, true) == 1; }));
    click(rowButton(aliceOverlay, hp, "tradePlus"));
    ASSERT_TRUE(waitFor([&] { return offered(*alice.game, hp, true) == 2; }));
    ASSERT_TRUE(waitFor([&] { return bob.game->trade.value()->peer.potions.count(hp) == 2; })) << "Bob sees it";

    // The gear tab: one rifle is worn, so a typed 5 offers the one that is free.
    click(in(aliceOverlay, QStringLiteral("tradeTabGear")));
    EXPECT_EQ(aliceOverlay->tab(), 1);
    click(rowButton(aliceOverlay, rifle, "tradeQuantity"));
    auto* field = inTop<QLineEdit>(QStringLiteral("tradeQuantityField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("0"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("x5"));
    EXPECT_EQ(field->text(), QStringLiteral("5")) << "digits only";
    QTest::keyClick(field, Qt::Key_Return);
    pump();
    ASSERT_TRUE(waitFor([&] { return offered(*alice.game, rifle, false) == 1; }));
    EXPECT_EQ(peer.receivedOfKind(QStringLiteral("TSETGEAR")).last().line, QStringLiteral("TSETGEAR s1_weapon 1"));
    EXPECT_EQ(aliceOverlay->tab(), 1) << "the tab survives updates";
    EXPECT_FALSE(rowButton(aliceOverlay, rifle, "tradePlus")->isEnabled()) << "the free rifle is offered";

    click(rowButton(bobOverlay, QStringLiteral("potion_run"), "tradePlus"));
    ASSERT_TRUE(waitFor([&] { return alice.game->trade.value()->peer.potions.count(QStringLiteral("potion_run")) == 1; }));

    // Alice confirms first: her banner waits, Bob's says she confirmed.
    click(in(aliceOverlay, QStringLiteral("tradeConfirm")));
    ASSERT_TRUE(waitFor([&] { return bob.game->trade.value()->peer.ready; }));
    EXPECT_EQ(in<QWidget>(aliceOverlay, QStringLiteral("tradeBanner"))->accessibleName(),
              QStringLiteral("Waiting for the other player..."));
    EXPECT_EQ(in(aliceOverlay, QStringLiteral("tradeConfirm"))->text(), QStringLiteral("Waiting for the other player..."));
    EXPECT_EQ(in<QWidget>(bobOverlay, QStringLiteral("tradeBanner"))->accessibleName(),
              QStringLiteral("They confirmed — review and press Accept"));
    click(in(bobOverlay, QStringLiteral("tradeConfirm")));
    ASSERT_TRUE(waitFor([&] { return !alice.game->trade.value() && !bob.game->trade.value(); }));
    EXPECT_EQ(desk.completed, 1);
    EXPECT_FALSE(aliceOverlay->isVisible());
    EXPECT_FALSE(bobOverlay->isVisible());
}

TEST_F(TradeOverlayTest, oneSideCancelsAndBothOverlaysClose) {
    openTrade();
    click(rowButton(aliceOverlay, QStringLiteral("potion_hp"), "tradePlus"));
    ASSERT_TRUE(waitFor([&] { return offered(*alice.game, QStringLiteral("potion_hp"), true) == 1; }));
    // Confirming and pressing again withdraws the confirmation.
    click(in(aliceOverlay, QStringLiteral("tradeConfirm")));
    ASSERT_TRUE(waitFor([&] { return alice.game->trade.value()->own.ready; }));
    click(in(aliceOverlay, QStringLiteral("tradeConfirm")));
    ASSERT_TRUE(waitFor([&] { return !alice.game->trade.value()->own.ready; }));
    EXPECT_EQ(in(aliceOverlay, QStringLiteral("tradeConfirm"))->text(), QStringLiteral("Confirm"));

    click(in(bobOverlay, QStringLiteral("tradeCancel")));
    ASSERT_TRUE(waitFor([&] { return !alice.game->trade.value() && !bob.game->trade.value(); }));
    EXPECT_FALSE(aliceOverlay->isVisible());
    EXPECT_FALSE(bobOverlay->isVisible());
    EXPECT_EQ(desk.completed, 0);

    // A new trade starts again on the potions tab.
    openTrade();
    EXPECT_EQ(aliceOverlay->tab(), 0);
}

TEST_F(TradeOverlayTest, theBackdropSwallowsTapsAndThePromptCancelSendsNothing) {
    openTrade();
    QTest::mouseClick(aliceOverlay, Qt::LeftButton, {}, QPoint(5, 5));
    pump();
    EXPECT_TRUE(alice.game->trade.value().has_value());
    click(rowButton(aliceOverlay, QStringLiteral("potion_hp"), "tradeQuantity"));
    const int sent = int(peer.receivedOfKind(QStringLiteral("TSETPOTION")).size());
    click(inTop<QAbstractButton>(QStringLiteral("tradeQuantityCancel")));
    waitFor([] { return false; }, 100);
    EXPECT_EQ(int(peer.receivedOfKind(QStringLiteral("TSETPOTION")).size()), sent);
}

TEST_F(TradeOverlayTest, screenshotsInFourLanguages) {
    openTrade();
    click(rowButton(aliceOverlay, QStringLiteral("potion_hp"), "tradePlus"));
    click(rowButton(bobOverlay, QStringLiteral("potion_run"), "tradePlus"));
    ASSERT_TRUE(waitFor([&] { return alice.game->trade.value()->peer.potions.count(QStringLiteral("potion_run")) == 1; }));
    click(in(bobOverlay, QStringLiteral("tradeConfirm")));
    ASSERT_TRUE(waitFor([&] { return alice.game->trade.value()->peer.ready; }));
    delete aliceOverlay;
    aliceOverlay = nullptr;
    for (l10n::Lang lang : {l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh}) {
        auto* overlay = new TradeOverlay(*alice.game, lang, top());
        pump();
        save(QStringLiteral("trade_overlay"), lang);
        delete overlay;
    }
}

}  // namespace
