// Two clients trading through the zone peer, each with its own trade overlay on real widgets: the
// peer plays the trade desk of the zone server (invitation, opening, offers, ready flags, result).
#include <QAbstractButton>
#include <QLineEdit>
#include <QMap>
#include <QTest>

#include "features/game/sheets/trade_overlay.h"
#include "sheets_fixture.h"
#include "trade_desk.h"

namespace {

using sheets::TradeOverlay;
using sheets_test::TradeDesk;

// An offer travels from the overlay's client through the peer to the desk and back before it
// shows. The tests therefore wait on the games' trade values before they read widgets or the
// desk's counter.
class TradeOverlayTest : public sheets_test::SheetsTest {
protected:
    void SetUp() override {
        SheetsTest::SetUp();
        // Installed before either client connects, so that the desk sees their commands from the
        // first one on.
        peer.setCommandHandler([this](const zonepeer::PeerClient& c, const QStringList& t) { desk.onCommand(c, t); });
        connect(alice, QStringLiteral("alice"));
        connect(bob, QStringLiteral("bob"));
        for (sheets_test::Client* c : {&alice, &bob}) sheets_test::bindTradeHooks(*c);
        // Alice: three HP potions and two plasma rifles, one of them worn; Bob: five run potions.
        peer.sendLine(QStringLiteral("INV 3 0 0 s1_weapon:2 s1_weapon - - 0 - - - - -"), peerClient("alice"));
        peer.sendLine(QStringLiteral("INV 0 5 0 - - - - 0 - - - - -"), peerClient("bob"));
        // The overlays are built once both INV lines have taken effect, so their rows have counts
        // to work from.
        ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().ready && bob.game->inventory.value().ready; }));

        aliceOverlay = new TradeOverlay(*alice.game, l10n::Lang::En, top());
        bobArea.resize(900, 640);
        bobOverlay = new TradeOverlay(*bob.game, l10n::Lang::En, &bobArea);
        bobArea.show();
    }

    /// Alice asks, Bob accepts; both overlays open.
    void openTrade() {
        // Calls the hook directly in place of the page's own button. The desk turns the request
        // into a TINV for Bob; his acceptance then names Alice's sid, by which the desk finds the
        // requester.
        alice.game->onTradeRequest(peerClient("bob").sid);
        ASSERT_TRUE(waitFor([&] { return bob.game->incomingTradeRequest.value().has_value(); }));
        bob.game->onTradeAccept(peerClient("alice").sid);
        ASSERT_TRUE(waitFor([&] { return alice.game->trade.value() && bob.game->trade.value(); }));
        ASSERT_TRUE(aliceOverlay->isVisible());
        ASSERT_TRUE(bobOverlay->isVisible());
    }

    // Finds a widget by object name on the overlay's present card, or gives null if there is no
    // card or no match. The tests look widgets up anew for each use, so they hold no pointer
    // across an update.
    template <typename T = QAbstractButton>
    static T* in(TradeOverlay* overlay, const QString& name) {
        return overlay->card() ? overlay->card()->findChild<T*>(name) : nullptr;
    }
    // Button names repeat from row to row, so the row is found first, such as
    // "tradeRow_potion_hp", and the button is sought inside it.
    static QAbstractButton* rowButton(TradeOverlay* overlay, const QString& id, const char* name) {
        QWidget* row = in<QWidget>(overlay, QStringLiteral("tradeRow_") + id);
        return row ? row->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
    }
    // A failed assertion leaves this helper but not the calling test, which is marked failed and
    // runs on. The enabled check names the button at fault; a click on a disabled one would do
    // nothing and show up later as a timeout.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        pump();
    }
    // Gives -1 without an open trade, which keeps that case apart from 0, an open trade that lacks
    // the item.
    static int offered(game::IsoHuntGame& g, const QString& id, bool potions) {
        const auto& trade = g.trade.value();
        if (!trade) return -1;
        return potions ? trade->own.potions.count(id) : trade->own.gear.count(id);
    }

    // Built from the inherited peer, which exists before this class's own members do.
    TradeDesk desk{peer};
    sheets_test::Client alice;
    sheets_test::Client bob;
    TradeOverlay* aliceOverlay = nullptr;
    // Declared after bob and so destroyed before him: the overlay parented to it goes while the
    // game it refers to still exists.
    QWidget bobArea;
    TradeOverlay* bobOverlay = nullptr;
};

// Takes one trade through both kinds of item, both confirmations and the closing of both overlays.
TEST_F(TradeOverlayTest, fromRequestToBothConfirmed) {
    openTrade();
    const QString hp = QStringLiteral("potion_hp");
    const QString rifle = QStringLiteral("s1_weapon");
    EXPECT_EQ(aliceOverlay->tab(), 0);
    EXPECT_NE(in<QWidget>(aliceOverlay, QStringLiteral("tradeOwnEmpty")), nullptr);

    // Steppers send the new total; what shows comes back from the server.
    click(rowButton(aliceOverlay, hp, "tradePlus"));
    // Waits for the answer between the two presses, since a press sends a total and not a step.
    ASSERT_TRUE(waitFor([&] { return offered(*alice.game, hp, true) == 1; }));
    click(rowButton(aliceOverlay, hp, "tradePlus"));
    ASSERT_TRUE(waitFor([&] { return offered(*alice.game, hp, true) == 2; }));
    ASSERT_TRUE(waitFor([&] { return bob.game->trade.value()->peer.potions.count(hp) == 2; })) << "Bob sees it";

    // The gear tab: one rifle is worn, so a typed 5 offers the one that is free.
    click(in(aliceOverlay, QStringLiteral("tradeTabGear")));
    // Tab 0 lists the potions, tab 1 the gear.
    EXPECT_EQ(aliceOverlay->tab(), 1);
    click(rowButton(aliceOverlay, rifle, "tradeQuantity"));
    // The prompt's field is fetched through inTop(), because in() searches nothing but the
    // overlay's card.
    auto* field = inTop<QLineEdit>(QStringLiteral("tradeQuantityField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("0"));
    // Ctrl+A selects the "0" so that typing replaces it. Of "x5" the x is refused, which leaves
    // "5".
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("x5"));
    EXPECT_EQ(field->text(), QStringLiteral("5")) << "digits only";
    QTest::keyClick(field, Qt::Key_Return);
    pump();
    ASSERT_TRUE(waitFor([&] { return offered(*alice.game, rifle, false) == 1; }));
    // Two rifles less the worn one leave 1, so the typed 5 goes out as 1. The line is checked
    // because the desk stores whatever positive count it gets: the limit has to come from the
    // client.
    EXPECT_EQ(peer.receivedOfKind(QStringLiteral("TSETGEAR")).last().line, QStringLiteral("TSETGEAR s1_weapon 1"));
    EXPECT_EQ(aliceOverlay->tab(), 1) << "the tab survives updates";
    EXPECT_FALSE(rowButton(aliceOverlay, rifle, "tradePlus")->isEnabled()) << "the free rifle is offered";

    // Bob's offer must land before anyone confirms, since a changed offer makes the desk lower
    // both ready flags.
    click(rowButton(bobOverlay, QStringLiteral("potion_run"), "tradePlus"));
    ASSERT_TRUE(waitFor([&] { return alice.game->trade.value()->peer.potions.count(QStringLiteral("potion_run")) == 1; }));

    // Alice confirms first: her banner waits, Bob's says she confirmed.
    click(in(aliceOverlay, QStringLiteral("tradeConfirm")));
    // Alice's confirmation reaches Bob as "TUPD 0 1": his own flag is down, his partner's is up.
    ASSERT_TRUE(waitFor([&] { return bob.game->trade.value()->peer.ready; }));
    EXPECT_EQ(in<QWidget>(aliceOverlay, QStringLiteral("tradeBanner"))->accessibleName(),
              QStringLiteral("Waiting for the other player..."));
    EXPECT_EQ(in(aliceOverlay, QStringLiteral("tradeConfirm"))->text(), QStringLiteral("Waiting for the other player..."));
    EXPECT_EQ(in<QWidget>(bobOverlay, QStringLiteral("tradeBanner"))->accessibleName(),
              QStringLiteral("They confirmed — review and press Accept"));
    click(in(bobOverlay, QStringLiteral("tradeConfirm")));
    // The second confirmation makes the desk send "TRES 1 done" to both, and that clears the trade
    // on each side.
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
    // The flag has to be back from the desk before the second press, which is meant to undo it.
    ASSERT_TRUE(waitFor([&] { return alice.game->trade.value()->own.ready; }));
    click(in(aliceOverlay, QStringLiteral("tradeConfirm")));
    ASSERT_TRUE(waitFor([&] { return !alice.game->trade.value()->own.ready; }));
    EXPECT_EQ(in(aliceOverlay, QStringLiteral("tradeConfirm"))->text(), QStringLiteral("Confirm"));

    click(in(bobOverlay, QStringLiteral("tradeCancel")));
    // Bob cancelled, so he is sent the reason "self" and Alice "partner_left". The trade has to
    // end for both reasons.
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
    // The point lies near the overlay's corner, meant to fall on the backdrop beside the card.
    QTest::mouseClick(aliceOverlay, Qt::LeftButton, {}, QPoint(5, 5));
    pump();
    EXPECT_TRUE(alice.game->trade.value().has_value());
    click(rowButton(aliceOverlay, QStringLiteral("potion_hp"), "tradeQuantity"));
    // Counted after the prompt has opened, so the comparison covers what the cancel button alone
    // sends.
    const int sent = int(peer.receivedOfKind(QStringLiteral("TSETPOTION")).size());
    click(inTop<QAbstractButton>(QStringLiteral("tradeQuantityCancel")));
    // The condition never holds, so this just lets events run for the full wait. A line sent by
    // mistake gets time to arrive before the count is compared.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(int(peer.receivedOfKind(QStringLiteral("TSETPOTION")).size()), sent);
}

TEST_F(TradeOverlayTest, screenshotsInFourLanguages) {
    openTrade();
    click(rowButton(aliceOverlay, QStringLiteral("potion_hp"), "tradePlus"));
    click(rowButton(bobOverlay, QStringLiteral("potion_run"), "tradePlus"));
    ASSERT_TRUE(waitFor([&] { return alice.game->trade.value()->peer.potions.count(QStringLiteral("potion_run")) == 1; }));
    // Bob alone confirms, so the pictures show the partner's confirmation while the trade stays
    // open.
    click(in(bobOverlay, QStringLiteral("tradeConfirm")));
    ASSERT_TRUE(waitFor([&] { return alice.game->trade.value()->peer.ready; }));
    // Removed first so that it does not share top() with the overlay being drawn. The overlays
    // below are built while the trade is already open, so they must fill themselves from its
    // present value.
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
