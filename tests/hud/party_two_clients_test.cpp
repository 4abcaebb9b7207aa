// Two clients, each a game with its HUD over its own view and its own zone session, against the zone
// test peer on loopback: an invitation from the selected-player bar accepted on the other client's
// card, the leader's Promote and Kick, a lead with its roam range, a trade request card that
// expires; and pictures of the party panel, its menu, the cards and the bar in the four languages.
#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>

#include "features/game/hud/game_hud_overlay.h"
#include "features/game/hud/party_hud_slot.h"
#include "features/game/hud/party_menu.h"
#include "features/game/hud/party_panel.h"
#include "features/game/hud/party_widgets.h"
#include "features/game/hud/request_cards.h"
#include "features/game/hud/roam_range_slider.h"
#include "features/game/hud/selected_player_bar.h"
#include "game2d/view/game_view.h"
#include "hud_fixture.h"
#include "world/iso_hunt_game.h"
#include "world/render/player_component.h"
#include "world/render/world_assets.h"

namespace {

// Runs two complete clients in one process, on one manual clock and against one test peer. The
// fixture starts the peer and its world, then joins the players one after the other: session,
// game, connection, event streams, view and HUD, in that order. A test clicks a widget of one
// client and steps frames until the effect shows on the other client or among the lines the peer
// received. Each frame advances the clock by 16 ms, polls the peer and runs Qt's events, so
// animations and timeouts move only as far as a test steps them. The last test sets game state
// directly instead and saves pictures of the HUD.
const QString kPartyShotDir = QStringLiteral(VIRNAK_HUD_SCREENSHOT_DIR);

/// One player: a zone session, a game wired the way the game page wires it, and its HUD over its
/// view inside a navigator of its own.
struct Client {
    QString name;
    std::unique_ptr<zone::ZoneSessionController> session;
    std::unique_ptr<game::IsoHuntGame> game;
    std::unique_ptr<ui::Navigator> navigator;
    // Raw pointers to widgets: the view is pushed into the navigator, and the overlay is built on
    // the view's HUD layer. Only showHud deletes an overlay directly; TearDown just clears the
    // pointer before the navigator goes.
    game2d::GameView* view = nullptr;
    hud::GameHudOverlay* overlay = nullptr;
    // Filled by join once the connection is up; the other client's tests use it to select this
    // player and to find the buttons of this player's row.
    std::int64_t sid = 0;

    // These accessors dereference the current overlay, so they need a finished showHud. Fetch them
    // anew after each showHud, because the widgets behind earlier results are gone.
    hud::PartyHudSlot& slot() const { return *overlay->partySlot(); }
    hud::SelectedPlayerBar& bar() const { return *overlay->selectedPlayerBar(); }
    hud::RequestCards& cards() const { return overlay->requestCards(); }
    // Returns -1 when there is no panel, which keeps "no panel" distinct from a panel with zero
    // rows.
    int panelRows() const { return slot().panel() ? int(slot().panel()->rows().size()) : -1; }
};

class PartyTwoClients : public testing::Test {
protected:
    // The time source is replaced before any widget exists, so that animations follow the manual
    // clock from their start. The peer must be listening before the world starts and the clients
    // connect.
    void SetUp() override {
        game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
        ui::Motion::setTimeSource(clock, clock);
        ASSERT_TRUE(peer.start());
        zonepeer::ZoneWorldLayout layout;
        layout.spawn = hud_test::kSpawn;
        layout.minCm = -9000;
        layout.maxCm = 9000;
        layout.monsterCount = 1;
        layout.monsterSpread = 3000;
        world = std::make_unique<zonepeer::ZoneWorld>(peer, clock, 5, layout);
        world->start();
        // The joins must not overlap: join takes the newest hunter in the world as its own, which
        // holds only while one client at a time is connecting.
        join(a, QStringLiteral("Aria"));
        join(b, QStringLiteral("Bora"));
    }

    // Takes each client apart from the outside in. The view and HUD refer to the game, and the
    // game's callbacks and streams refer to the session, so the navigator goes first, then the
    // game, then the session.
    void TearDown() override {
        for (Client* c : {&a, &b}) {
            c->overlay = nullptr;
            c->navigator.reset();
            c->game.reset();
            c->session.reset();
        }
        // Gives leftover timers a second of manual time and runs deferred deletions while the
        // clock is still there; only then is the global time source, which points at this
        // fixture's clock, put back.
        clock.advance(1000);
        settle();
        ui::Motion::resetTimeSource();
        ui::Motion::setReducedOverride(std::nullopt);
    }

    // Builds one client completely and returns once its player exists in the game and its HUD is
    // shown. The game options stand in for the page: each callback turns a HUD action into a line
    // to the zone.
    void join(Client& c, const QString& name) {
        c.name = name;
        c.session = std::make_unique<zone::ZoneSessionController>(clock, clock);
        zone::ZoneSessionController* session = c.session.get();
        // Looks the zone client up at each call instead of keeping a pointer, and the callbacks
        // test it for null, so an action without a connection sends nothing.
        auto client = [session] { return session->client(); };
        // The options have to be complete before the game is constructed, yet two callbacks write
        // to the game. They share this slot, which is empty now and filled right after
        // construction.
        auto gameOf = std::make_shared<game::IsoHuntGame*>(nullptr);
        game::IsoHuntGameOptions o;
        // What the page does with the party controller: one party per inviter, joined on accepting.
        o.onPartyRequest = [client, name, gameOf](std::int64_t sid) -> QCoro::Task<bool> {
            // There is no co_await in this body, so the coroutine runs to its end within the call
            // and its captures are still alive throughout.
            auto* z = client();
            if (!z) co_return false;
            // The id comes from the inviter's name, so Aria's invitations carry "party-Aria" and
            // inviting again reuses the same party.
            const QString partyId = QStringLiteral("party-") + name;
            // The inviter enters the party before the invitation that names it goes out; the flag
            // is true here and false for the player who joins by accepting.
            z->sendSetParty(partyId, true);
            z->sendPartyInvite(sid, partyId);
            (*gameOf)->partyState.setValue(game::PartyState{true, partyId});
            co_return true;
        };
        o.onPartyAccept = [client, gameOf](const zone::PartyInvite& invite) {
            // Joins under the id carried by the invitation, which is what brings both players into
            // the same party.
            if (auto* z = client()) z->sendSetParty(invite.partyId, false);
            (*gameOf)->partyState.setValue(game::PartyState{true, invite.partyId});
        };
        o.onPartyDecline = [client](const zone::PartyInvite& invite) {
            if (auto* z = client()) z->sendPartyDecline(invite.inviterId);
        };
        o.onPromoteMember = [client](std::int64_t sid) {
            if (auto* z = client()) z->sendPartyPromote(sid);
        };
        o.onKickMember = [client](std::int64_t sid) {
            if (auto* z = client()) z->sendPartyKick(sid);
        };
        o.onLeadStart = [client] {
            if (auto* z = client()) z->sendPartyLeadStart();
        };
        o.onLeadRange = [client](int metres) {
            if (auto* z = client()) z->sendPartyLeadRange(metres);
        };
        o.onLeadAccept = [client](std::int64_t lead, std::int64_t leader) {
            if (auto* z = client()) z->sendPartyLeadAccept(lead, leader);
        };
        c.game = std::make_unique<game::IsoHuntGame>(
            game::IsoHuntGameEnv{clock, clock}, [] {}, [](bool, int, int, int) {},
            [client](int x, int y) {
                if (auto* z = client()) z->sendInput(x, y);
            },
            character::CharacterGender::female, name, std::move(o));
        game::IsoHuntGame& g = *c.game;
        *gameOf = &g;
        // The tests compare whole English sentences and accessible names, so the language is
        // fixed.
        g.language = l10n::Lang::En;
        g.onTradeRequest = [client](std::int64_t sid) {
            if (auto* z = client()) z->sendTradeRequest(sid);
        };
        g.onTradeCancelRequest = [client](std::int64_t sid) {
            if (auto* z = client()) z->sendTradeCancelReq(sid);
        };
        g.onWhoisRequest = [client](std::int64_t sid) {
            if (auto* z = client()) z->sendWhois(sid);
        };

        bool done = false;
        bool ok = false;
        // A coroutine started on the spot. The lambda captures nothing, because its closure dies
        // with this statement while the coroutine may still be suspended; the request is moved
        // into the coroutine's frame, and the flags are locals that the wait below keeps in scope.
        [](zone::ZoneSessionController& s, zone::ZoneConnectRequest r, bool& d, bool& o) -> QCoro::Task<> {
            o = co_await s.connect(std::move(r));
            // Set after the result, so whoever sees done also sees the final value of ok.
            d = true;
        }(*session, zone::ZoneConnectRequest{"acc-" + name, "c-" + name, name, "n0nce", peer.udpAddr()}, done, ok);
        ASSERT_TRUE(peer.waitFor([&] { return done; }));
        ASSERT_TRUE(ok);
        // The hunter added last is the one that has just connected.
        c.sid = world->hunters().back().sid;
        g.selfSid.setValue(c.sid);
        g.attachSnapshotStream(session->snapshots());
        g.attachPartyStream(session->partyEvents());
        g.attachTradeStream(session->tradeEvents());
        g.attachChatStream(session->chatEvents());
        g.attachWhoisStream(session->whoisEvents());
        c.navigator = std::make_unique<ui::Navigator>();
        c.navigator->resize(kWidth, kHeight);
        c.view = new game2d::GameView(g, clock, clock, game2d::GameView::Backend::Raster);
        c.navigator->push({}, c.view);
        c.navigator->show();
        // The first snapshots have to arrive before the HUD is built, so that it starts from a
        // game with a player and a known own state.
        ASSERT_TRUE(runUntil([&] { return g.player() != nullptr && g.selfState().has_value(); })) << name.toStdString();
        showHud(c);
    }

    // Replaces the client's HUD with a new one in the given language while the game and its state
    // stay as they are. On the first call the old overlay is null and the delete does nothing.
    void showHud(Client& c, l10n::Lang lang = l10n::Lang::En) {
        delete c.overlay;
        c.overlay = new hud::GameHudOverlay(*c.game, lang, {}, nullptr, c.view->hudLayer());
        c.overlay->show();
        frames(2);
    }

    // Moves network lines and Qt events along without advancing the clock. Several rounds are
    // needed because a line travels in hops: the peer reads it in one poll, and the receiving
    // client handles what the peer sent when events run.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            peer.poll();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        // processEvents leaves deferred deletions alone when called outside an event loop, so they
        // are sent explicitly; otherwise a card released with deleteLater would still be found by
        // the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // One step is 16 ms of manual time, so frames(30) covers 480 ms of animation.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(16);
            settle();
        }
    }
    // Steps frames until the condition holds. The limit is in real milliseconds, since the manual
    // clock moves only because of this loop. The condition is tested before the first step, so one
    // that already holds costs no manual time.
    bool runUntil(const std::function<bool()>& done, int realTimeoutMs = 60000) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > realTimeoutMs) return false;
            frames(1);
        }
        return true;
    }
    void click(QWidget* w) {
        // A failed assertion here leaves only click, not the calling test, which continues with
        // its next statement.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        // The widget is not touched after the click, since the click itself may delete it, as
        // accepting a card does.
        frames(2);
    }
    // Returns what follows the first word of each matching line, so "PKICK 12" gives "12". The
    // list covers both clients and everything received so far, which is why an exact comparison
    // also proves that nothing was sent twice.
    QStringList receivedArgs(const char* kind) {
        QStringList args;
        for (const auto& r : peer.receivedOfKind(QLatin1String(kind))) args << r.line.section(QLatin1Char(' '), 1);
        return args;
    }
    /// Forms the party of Aria (leading) and Bora through the bar and the card.
    void formParty() {
        a.game->selectRemotePc(b.sid, b.name);
        frames(2);
        click(a.bar().partyItem());
        // The invitation travels through the peer, so the card on the other client has to be
        // waited for.
        ASSERT_TRUE(runUntil([&] { return b.cards().inviteCard() != nullptr; })) << "Bora sees the invitation";
        click(b.cards().inviteCard()->acceptButton());
        ASSERT_TRUE(runUntil([&] { return a.panelRows() == 2 && b.panelRows() == 2; })) << "both panels list both";
    }

    static constexpr int kWidth = 960;
    static constexpr int kHeight = 540;

    // Declared first and therefore destroyed last: the peer, the world and both clients hold on to
    // this clock.
    base::ManualClock clock;
    zonepeer::ZoneTestPeer peer{clock};
    std::unique_ptr<zonepeer::ZoneWorld> world;
    Client a, b;
};

// Walks a party through its whole life: invitation, acceptance, change of leader and kick. Each
// step checks both the line at the peer and the widgets that follow from it.
TEST_F(PartyTwoClients, anInvitationFromTheBarIsAcceptedAndTheLeaderPromotesAndKicks) {
    a.game->selectRemotePc(b.sid, b.name);
    frames(2);
    // The bar shows a different widget in this place for each state: a button while Bora can be
    // invited, a status once the invitation is out, and a member chip when she is in the party. It
    // is therefore fetched again after each step.
    auto* invite = dynamic_cast<QAbstractButton*>(a.bar().partyItem());
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(invite->accessibleName(), QStringLiteral("Party"));
    click(invite);
    EXPECT_EQ(a.bar().partyItem()->objectName(), QStringLiteral("remote-player-invite-status"));
    ASSERT_TRUE(runUntil([&] { return b.cards().inviteCard() != nullptr; }));
    EXPECT_EQ(b.cards().inviteCard()->message(), QStringLiteral("Aria's party invite"));
    click(b.cards().inviteCard()->acceptButton());
    EXPECT_EQ(b.cards().inviteCard(), nullptr);
    ASSERT_TRUE(runUntil([&] { return a.panelRows() == 2 && b.panelRows() == 2; }));
    EXPECT_EQ(a.bar().partyItem()->objectName(), QStringLiteral("remote-player-member-chip"));
    EXPECT_EQ(a.slot().panel()->findChild<QLabel*>(QStringLiteral("party-panel-count"))->text(), QStringLiteral("2/32"));

    // Aria leads: her menu offers Promote and Kick on Bora's row; the promotion reaches the peer.
    click(a.slot().panel()->menuButton());
    ASSERT_NE(a.slot().partyMenu(), nullptr);
    // The sid is part of the button's name, so finding it also proves that the row belongs to
    // Bora. A missing button comes back as null and fails inside click.
    click(a.slot().partyMenu()->findChild<QAbstractButton*>(QStringLiteral("party-promote-%1").arg(b.sid)));
    ASSERT_TRUE(runUntil([&] { return !receivedArgs("PPROMOTE").isEmpty(); }));
    EXPECT_EQ(receivedArgs("PPROMOTE"), QStringList{QString::number(b.sid)});
    ASSERT_TRUE(runUntil([&] { return b.game->partyMembers.value().value(b.sid).leader; })) << "Bora leads";
    frames(2);
    // Aria's menu has stayed open since the promotion, so this checks that an open menu drops its
    // leader buttons when the lead passes on.
    EXPECT_EQ(a.slot().partyMenu()->findChild<QAbstractButton*>(QStringLiteral("party-kick-%1").arg(b.sid)), nullptr)
        << "Aria no longer leads";

    // Bora kicks Aria: the kick reaches the peer, Aria's party is gone and Bora's panel lists one.
    click(b.slot().panel()->menuButton());
    ASSERT_NE(b.slot().partyMenu(), nullptr);
    click(b.slot().partyMenu()->findChild<QAbstractButton*>(QStringLiteral("party-kick-%1").arg(a.sid)));
    ASSERT_TRUE(runUntil([&] { return !receivedArgs("PKICK").isEmpty(); }));
    EXPECT_EQ(receivedArgs("PKICK"), QStringList{QString::number(a.sid)});
    // The kicked player's whole slot disappears, while the remaining leader keeps a party of one
    // with its panel.
    ASSERT_TRUE(runUntil([&] { return !a.slot().isVisible() && b.panelRows() == 1; }));
    EXPECT_FALSE(a.slot().partyMenuOpen()) << "Aria's menu closed with her party";
}

TEST_F(PartyTwoClients, aLeadStartedFromTheMenuIsOfferedToTheOtherAndItsRangeIsSentOnce) {
    formParty();
    click(a.slot().panel()->menuButton());
    click(a.slot().partyMenu()->leadButton());
    // The slider appears in the menu only after the zone's answer has made Aria the lead, hence
    // the wait.
    ASSERT_TRUE(runUntil([&] { return a.slot().partyMenu()->roamSlider() != nullptr; })) << "Aria leads";
    ASSERT_TRUE(runUntil([&] { return b.cards().leadInviteCard() != nullptr; }));
    EXPECT_EQ(b.cards().leadInviteCard()->message(), QStringLiteral("Follow Aria?"));

    hud::RoamRangeSlider* slider = a.slot().partyMenu()->roamSlider();
    EXPECT_EQ(slider->shownMeters(), 3);
    // The press lands on the spot for the current 3 m, so the press alone changes nothing.
    QTest::mousePress(slider, Qt::LeftButton, {}, slider->pointForMeters(3));
    // The pointer passes several whole metres on its way. Sending on each change would leave more
    // than one line at the peer.
    for (double m : {3.6, 4.4, 5.3, 6.1}) {
        QTest::mouseMove(slider, slider->pointForMeters(m));
        frames(1);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->pointForMeters(6.1));
    ASSERT_TRUE(runUntil([&] { return !receivedArgs("PLEADRANGE").isEmpty(); }));
    // Another 160 ms lets a surplus second line arrive before the exact comparison.
    frames(10);
    // The slider works in metres and the line in centimetres: released at 6.1, it settles on 6 and
    // sends 600.
    EXPECT_EQ(receivedArgs("PLEADRANGE"), QStringList{QStringLiteral("600")}) << "one range, on release";
    EXPECT_EQ(a.slot().partyMenu()->roamSlider()->shownMeters(), 6);

    click(b.cards().leadInviteCard()->acceptButton());
    ASSERT_TRUE(runUntil([&] { return !receivedArgs("PLEADACCEPT").isEmpty(); }));
    EXPECT_EQ(b.cards().leadInviteCard(), nullptr);
}

TEST_F(PartyTwoClients, aHugeNameFromTheZoneReachesTheCardsCutToACharacterName) {
    const QString huge(60000, QLatin1Char('W'));
    // The lines go straight from the peer to every client, bypassing the world, so no player with
    // id 77 has to exist.
    for (const zonepeer::PeerClient& client : peer.clients()) {
        peer.sendLine(QStringLiteral("PINV 77 %1 party-x").arg(huge), client);
        peer.sendLine(QStringLiteral("TINV 77 %1").arg(huge), client);
    }
    ASSERT_TRUE(runUntil([&] { return b.cards().inviteCard() != nullptr && b.cards().tradeRequestCard() != nullptr; }));
    const QString name(16, QLatin1Char('W'));
    // The game's own state already holds the shortened name of 16 characters, so the cut happens
    // before the HUD reads it.
    EXPECT_EQ(b.game->pendingInvite.value()->name, name);
    EXPECT_EQ(b.cards().inviteCard()->message(), name + QStringLiteral("'s party invite"));
    EXPECT_EQ(b.cards().tradeRequestCard()->message(), name + QStringLiteral(" wants to trade"));
}

TEST_F(PartyTwoClients, anUnansweredTradeRequestCardGoesAfterAMinute) {
    a.game->selectRemotePc(b.sid, b.name);
    frames(2);
    click(a.bar().tradeButton());
    EXPECT_EQ(a.bar().tradeButton()->accessibleName(), QStringLiteral("Trade requested"));
    ASSERT_TRUE(runUntil([&] { return b.cards().tradeRequestCard() != nullptr; }));
    EXPECT_EQ(b.cards().tradeRequestCard()->message(), QStringLiteral("Aria wants to trade"));
    EXPECT_EQ(b.cards().tradeRequestCard()->y(), hud::RequestCards::kTradeTop);
    // The views stay hidden while the minute runs: nothing needs painting.
    a.navigator->hide();
    b.navigator->hide();
    // 57,000 / 16 gives 3562 steps, or 56,992 ms: just short of the minute, with room for the
    // frames spent since the request.
    frames(57 * 1000 / 16);
    EXPECT_NE(b.cards().tradeRequestCard(), nullptr) << "still there before the minute";
    EXPECT_FALSE(a.game->selectedPc.value()) << "Aria's selection closed after 30 s alone";
    // Waits for the card to go rather than for an exact moment; the 20 seconds are real time and
    // only stop a hanging test.
    ASSERT_TRUE(runUntil([&] { return b.cards().tradeRequestCard() == nullptr; }, 20000));
    a.navigator->show();
    b.navigator->show();
    // Selecting Bora again shows the plain button, so the request has lapsed on the sender's side
    // too.
    a.game->selectRemotePc(b.sid, b.name);
    frames(2);
    EXPECT_EQ(a.bar().tradeButton()->accessibleName(), QStringLiteral("Trade"));
}

TEST_F(PartyTwoClients, picturesOfThePartyPanelMenuCardsAndBarInFourLanguages) {
    formParty();
    // Has 20 of 100 HP and an empty name, which makes the panel draw a member it has no name for.
    zone::PartyMemberStat extra{99, QStringLiteral("acc99"), QString(), 20, 100, 3, false};
    const struct {
        l10n::Lang lang;
        const char* name;
    } shots[] = {{l10n::Lang::En, "party_en"}, {l10n::Lang::Ko, "party_ko"}, {l10n::Lang::Ja, "party_ja"},
                 {l10n::Lang::Zh, "party_zh"}};
    a.view->setFrameCallback([](double) {});
    for (const auto& s : shots) {
        // Only the HUD is rebuilt for each language. The game carries over, so whatever one pass
        // sets must be set again or cleared before the next.
        showHud(a, s.lang);
        // A third member without a name and low HP, the lead with its range, the bar for Bora and
        // the menu open; then the cards.
        auto members = a.game->partyMembers.value();
        // Inserting under the same id replaces the entry, so later passes still show three
        // members, not more.
        members.insert(extra.id, extra);
        a.game->partyMembers.setValue(members);
        a.game->leadState.setValue(
            zone::PartyLeadStateReceived{QStringLiteral("leading"), 4, a.sid, QStringLiteral("Aria"), 2, 3});
        a.game->selectRemotePc(b.sid, b.name);
        frames(2);
        if (!a.slot().partyMenuOpen()) click(a.slot().panel()->menuButton());
        // 480 ms of manual time lets the opening animations finish, so that the picture shows the
        // resting state.
        frames(30);
        QDir().mkpath(kPartyShotDir);
        ASSERT_TRUE(a.navigator->grab().save(QStringLiteral("%1/%2.png").arg(kPartyShotDir, QLatin1String(s.name))));
        a.slot().removePartyMenuEntry();
        a.game->leadState.setValue(std::nullopt);
        a.game->leadInvite.setValue(zone::PartyLeadInviteReceived{5, b.sid, QStringLiteral("Bora")});
        a.game->incomingTradeRequest.setValue(zone::TradeRequest{b.sid, QStringLiteral("Bora")});
        frames(30);
        ASSERT_TRUE(
            a.navigator->grab().save(QStringLiteral("%1/%2_cards.png").arg(kPartyShotDir, QLatin1String(s.name))));
        // The party invitation alone, and the panel hidden behind its badge.
        a.game->leadInvite.setValue(std::nullopt);
        a.game->pendingInvite.setValue(zone::PartyInvite{b.sid, QStringLiteral("Bora"), QStringLiteral("p2")});
        a.game->partyHudHidden.setValue(true);
        frames(30);
        ASSERT_TRUE(
            a.navigator->grab().save(QStringLiteral("%1/%2_badge.png").arg(kPartyShotDir, QLatin1String(s.name))));
        // Clears the cards and shows the panel again; otherwise they would carry over into the
        // next language's first picture.
        a.game->pendingInvite.setValue(std::nullopt);
        a.game->incomingTradeRequest.setValue(std::nullopt);
        a.game->partyHudHidden.setValue(false);
    }
}

}  // namespace
