// Two players over one local stack: two accounts signed up with the identity-service emulator, each
// with its own game-server session, party and chat controllers, zone session and game page (with the
// HUD and the trade window the running client hosts), in one zone peer's world. Every flow is checked
// from both sides: party invite, accept, leave and kick; a trade both ways and one cancelled half way;
// direct messages each way and after a block; the name a player goes by in the group chat, the blocked
// list and the world, on its first character and on a second one; a player whose program dies during a
// trade and a party; and the look each sees of the other.
#include <QAbstractButton>
#include <QLabel>

#include "features/dm/dm_chat_view.h"
#include "features/game/hud/party_menu.h"
#include "features/game/hud/party_widgets.h"
#include "net/v5_zone_client.h"
#include "stack_player.h"
#include "state/board_repository.h"
#include "state/chat_controller.h"
#include "ui/text_field.h"
#include "world/render/remote_player_component.h"

namespace {

using testing_support::runTask;

using Player = page_test::StackPlayer;

class TwoPlayers : public page_test::WithStackPlayers<page_test::ZoneStackTest> {
protected:
    void SetUp() override {
        ZoneStackTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        controller_->build();
        startWorld(0);  // nobody fights here
        a.name = QStringLiteral("Aria");
        a.gender = character::CharacterGender::female;
        b.name = QStringLiteral("Bora");
        b.gender = character::CharacterGender::male;
        for (Player* p : {&a, &b}) {
            makePlayer(*p);
            if (HasFatalFailure()) return;
        }
        ASSERT_NE(a.userId(), b.userId()) << "two accounts";
        for (Player* p : {&a, &b}) {
            enter(*p);
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(runUntil([&] {
            return a.game().isoWorld().remotePcById(b.sid) && b.game().isoWorld().remotePcById(a.sid);
        })) << "each sees the other";
    }

    void TearDown() override {
        dropPlayers({&a, &b});
        game::ChatBubbleComponent::resetBubbleLifetimeForTesting();
        ZoneStackTest::TearDown();
    }

    /// Runs the zone side for at most `zoneMs` of its time until `done`, in steps of `stepMs`.
    bool run(const std::function<bool()>& done, std::int64_t zoneMs = 10000, std::int64_t stepMs = 16) {
        for (std::int64_t t = 0; t < zoneMs; t += stepMs) {
            pump(1);
            if (done()) return true;
            zoneClock.advance(stepMs);
        }
        pump(1);
        return done();
    }
    /// The same for long waits: the views stay hidden (nothing needs painting) and time goes in
    /// steps of 100 ms, still shorter than the keep-alive's 2 s.
    bool runHidden(const std::function<bool()>& done, std::int64_t zoneMs) {
        for (Player* p : {&a, &b}) p->navigator->hide();
        const bool reached = run(done, zoneMs, 100);
        for (Player* p : {&a, &b}) p->navigator->show();
        pump();
        return reached;
    }

    /// Saves what `p` sees, for a look at both sides of a moment.
    void shoot(Player& p, const QString& name) {
        const QString dir = QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(p.navigator->grab().save(QStringLiteral("%1/%2.png").arg(dir, name)));
    }

    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        pump();
    }

    /// Selects the other player on `p`'s map and presses the bar's party button; the other accepts
    /// on its card.
    void formParty(Player& inviter, Player& invitee) {
        inviter.game().selectRemotePc(invitee.sid, invitee.name);
        pump();
        click(inviter.bar().partyItem());
        ASSERT_TRUE(run([&] { return invitee.cards().inviteCard() != nullptr; })) << "the invitation arrives";
        click(invitee.cards().inviteCard()->acceptButton());
        ASSERT_TRUE(run([&] { return inviter.panelRows() == 2 && invitee.panelRows() == 2; }))
            << "both panels list both";
    }

    /// Opens a trade: `from` asks on the bar, `to` accepts on its card; both see the trade window.
    void openTrade(Player& from, Player& to) {
        from.game().selectRemotePc(to.sid, to.name);
        pump();
        click(from.bar().tradeButton());
        ASSERT_TRUE(run([&] { return to.cards().tradeRequestCard() != nullptr; }));
        click(to.cards().tradeRequestCard()->acceptButton());
        ASSERT_TRUE(run([&] { return from.tradeCard() && to.tradeCard(); })) << "both trade windows open";
    }

    /// Presses a potion's plus button in `p`'s trade window `times` times, each after the server's echo.
    void offerPotions(Player& p, const QString& potionId, int times) {
        for (int i = 0; i < times; ++i) {
            const int before = p.game().trade.value()->own.potions.count(potionId);
            QWidget* row = p.tradeCard()->findChild<QWidget*>(QStringLiteral("tradeRow_") + potionId);
            ASSERT_NE(row, nullptr) << potionId.toStdString();
            click(row->findChild<QAbstractButton*>(QStringLiteral("tradePlus")));
            ASSERT_TRUE(run([&] {
                return p.game().trade.value() &&
                       p.game().trade.value()->own.potions.count(potionId) == before + 1;
            })) << "the server echoes the offer";
        }
    }

    /// The conversation with `peerId` as a sheet over `p`'s game, as the HUD's chat button opens it.
    dm::DmChatView* openConversation(Player& p, const QString& peerId, const QString& peerName) {
        Player* self = &p;
        social::DmConversation::Deps deps{*p.party,
                                          *client_,
                                          [self] { return self->session; },
                                          []() -> QCoro::Task<bool> { co_return false; },
                                          [this, self]() -> std::optional<social::DmRepository> {
                                              return social::DmRepository(*client_, *self->session);
                                          },
                                          [self](const QString& id, const QString& text) {
                                              if (auto* z = self->zone->client()) z->sendDmBubble(id, text);
                                          },
                                          [self] { return self->name; },
                                          clock_};
        dm::DmChatView::showAsSheet(*p.navigator, l10n::Lang::En, std::move(deps), peerId, peerName);
        dm::DmChatView* view = nullptr;
        const bool joined = waitReal([&] {
            view = nullptr;
            for (QWidget* w : p.navigator->findChildren<QWidget*>())
                if (auto* v = dynamic_cast<dm::DmChatView*>(w)) view = v;
            return view && !view->conversation().joining();
        });
        EXPECT_TRUE(joined) << p.name.toStdString();
        return joined ? view : nullptr;
    }
    void type(dm::DmChatView& view, const QString& text) {
        view.field()->setText(text);
        runTask(view.sendFromField());
        pump();
    }
    static QStringList texts(dm::DmChatView& view) {
        QStringList lines;
        for (const auto& m : view.conversation().messages()) lines << m.text;
        return lines;
    }

    /// The player's program dies: its zone socket closes without a farewell, and nothing more is sent.
    void kill(Player& p) {
        [](std::shared_ptr<zone::ZoneSessionController> z) -> QCoro::Task<> {
            if (auto* client = z->client()) co_await client->close(false);
        }(p.zone);
        pump();
    }

    /// Checks that `other` goes by its character's name in `self`'s group chat, blocked list and world.
    void expectOneName(Player& self, Player& other) {
        runTask(self.chat->ensureJoined(social::GroupChannel::global));
        runTask(other.chat->ensureJoined(social::GroupChannel::global));
        ASSERT_EQ(runTask(other.chat->send(social::GroupChannel::global, QStringLiteral("hello all"))), true);
        const auto lines = [&] { return self.chat->state().value().channelOf(social::GroupChannel::global).messages; };
        ASSERT_TRUE(waitReal([&] { return !lines().isEmpty(); }));
        // The chat line names the sender's account by its user name; the world names the player over the
        // character (as a block from there says). The account goes by the character it entered, so the
        // two agree, on a second character as on the first.
        EXPECT_EQ(lines().last().senderName, other.name);
        EXPECT_TRUE(run([&] { return self.game().isoWorld().remotePcById(other.sid)->displayName() == other.name; }))
            << self.game().isoWorld().remotePcById(other.sid)->displayName().toStdString();

        runTask(self.chat->blockUser(other.userId()));
        const QList<social::BlockedUser> blocked = runTask(self.chat->listBlockedDetail());
        ASSERT_EQ(blocked.size(), 1);
        EXPECT_EQ(blocked[0], (social::BlockedUser{other.userId(), other.name}));
    }

    /// The player leaves the zone and comes back on a new character of the same account.
    void reenterOnANewCharacter(Player& p, const QString& name) {
        const auto created = runTask(p.characters->create(p.gender, name));
        ASSERT_TRUE(created.ok()) << created.failure().text().toStdString();
        dropPlayers({&p});
        p.characterId = created.value().id();
        p.name = name;
        makeControllers(p);
        enter(p);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(runUntil([&] { return a.game().isoWorld().remotePcById(p.sid) != nullptr; }));
    }

    Player a, b;
};

TEST_F(TwoPlayers, partyInviteAcceptLeaveAndKickKeepBothPanelsRight) {
    formParty(a, b);
    EXPECT_TRUE(a.game().partyMembers.value().value(a.sid).leader);
    EXPECT_EQ(a.game().partyMembers.value().value(b.sid).accountId, b.userId());
    EXPECT_EQ(b.game().partyState.value().partyId, a.game().partyState.value().partyId);

    // Bora leaves from his party menu: his panel goes, Aria's lists her alone.
    click(b.slot().panel()->menuButton());
    ASSERT_NE(b.slot().partyMenu(), nullptr);
    click(b.slot().partyMenu()->leaveButton());
    ASSERT_TRUE(run([&] { return b.panelRows() == -1 && a.panelRows() == 1; }))
        << "Aria " << a.panelRows() << ", Bora " << b.panelRows();
    EXPECT_FALSE(b.game().partyState.value().inParty);

    // Invited again, Bora is kicked from Aria's menu: the same from the other side.
    formParty(a, b);
    click(a.slot().panel()->menuButton());
    click(a.slot().partyMenu()->findChild<QAbstractButton*>(QStringLiteral("party-kick-%1").arg(b.sid)));
    ASSERT_TRUE(run([&] { return b.panelRows() == -1 && a.panelRows() == 1; }))
        << "Aria " << a.panelRows() << ", Bora " << b.panelRows();
    EXPECT_FALSE(b.game().partyState.value().inParty);
    EXPECT_TRUE(a.game().partyState.value().inParty);
}

TEST_F(TwoPlayers, aTradeBothWaysConfirmedOnBothSidesMovesWhatWasOfferedOnce) {
    ASSERT_EQ(a.hpPotions(), 3);
    ASSERT_EQ(b.hpPotions(), 3);
    openTrade(a, b);
    offerPotions(a, QStringLiteral("potion_hp"), 2);
    offerPotions(b, QStringLiteral("potion_hp"), 1);
    ASSERT_TRUE(run([&] { return a.game().trade.value()->peer.potions.count("potion_hp") == 1; }))
        << "Aria sees Bora's offer";
    EXPECT_EQ(b.game().trade.value()->peer.potions.count("potion_hp"), 2) << "Bora sees Aria's offer";
    shoot(a, QStringLiteral("two_players_trade_aria"));
    shoot(b, QStringLiteral("two_players_trade_bora"));

    click(a.tradeCard()->findChild<QAbstractButton*>(QStringLiteral("tradeConfirm")));
    ASSERT_TRUE(run([&] { return b.game().trade.value()->peer.ready; })) << "Bora sees Aria confirm";
    EXPECT_NE(b.tradeCard()->findChild<QWidget*>(QStringLiteral("tradePeerReady")), nullptr)
        << "with its check mark";
    click(b.tradeCard()->findChild<QAbstractButton*>(QStringLiteral("tradeConfirm")));
    ASSERT_TRUE(run([&] { return !a.game().trade.value() && !b.game().trade.value(); }))
        << "both windows close";
    EXPECT_EQ(a.game().tradeToast.value(), QStringLiteral("Trade complete"));
    EXPECT_EQ(b.game().tradeToast.value(), QStringLiteral("Trade complete"));
    ASSERT_TRUE(run([&] { return a.hpPotions() == 2 && b.hpPotions() == 4; }))
        << "Aria " << a.hpPotions() << ", Bora " << b.hpPotions();
    EXPECT_EQ(world->stockOf(a.characterId)->hpPotions + world->stockOf(b.characterId)->hpPotions, 6);
}

TEST_F(TwoPlayers, aTradeCancelledHalfWayMovesNothing) {
    openTrade(b, a);
    offerPotions(a, QStringLiteral("potion_hp"), 3);
    click(a.tradeCard()->findChild<QAbstractButton*>(QStringLiteral("tradeConfirm")));
    ASSERT_TRUE(run([&] { return b.game().trade.value()->peer.ready; }));
    click(b.tradeCard()->findChild<QAbstractButton*>(QStringLiteral("tradeCancel")));
    ASSERT_TRUE(run([&] { return !a.game().trade.value() && !b.game().trade.value(); }));
    EXPECT_EQ(a.game().tradeToast.value(), QStringLiteral("Trade was canceled"));
    run([] { return false; }, 500);
    EXPECT_EQ(a.hpPotions(), 3);
    EXPECT_EQ(b.hpPotions(), 3);
    EXPECT_EQ(world->stockOf(a.characterId)->hpPotions, 3);
    EXPECT_EQ(world->stockOf(b.characterId)->hpPotions, 3);
}

TEST_F(TwoPlayers, directMessagesGoBothWaysToTheAccountTheZoneNamesAndStopAtABlock) {
    // Each finds the other's account through the zone (WHOIS), as the selected-player bar does.
    std::optional<QString> bAccount = runTask(a.game().resolveAccountId(b.sid));
    std::optional<QString> aAccount = runTask(b.game().resolveAccountId(a.sid));
    ASSERT_EQ(bAccount, b.userId());
    ASSERT_EQ(aAccount, a.userId());

    dm::DmChatView* fromA = openConversation(a, *bAccount, b.name);
    ASSERT_NE(fromA, nullptr);
    EXPECT_EQ(fromA->errorText(), QString());
    type(*fromA, QStringLiteral("hi Bora 안녕"));
    ASSERT_TRUE(waitReal([&] { return texts(*fromA) == QStringList{"hi Bora 안녕"}; }))
        << fromA->errorText().toStdString();

    dm::DmChatView* fromB = openConversation(b, *aAccount, a.name);
    ASSERT_NE(fromB, nullptr);
    ASSERT_TRUE(waitReal([&] { return texts(*fromB) == QStringList{"hi Bora 안녕"}; }));
    type(*fromB, QStringLiteral("hello Aria"));
    ASSERT_TRUE(waitReal([&] { return texts(*fromA).size() == 2 && texts(*fromB).size() == 2; }));
    EXPECT_EQ(texts(*fromA).last(), QStringLiteral("hello Aria"));
    EXPECT_FALSE(fromA->conversation().messages().back().mine);
    // The zone shows each message over its sender, to the other as well.
    ASSERT_TRUE(run([&] { return a.game().chatPcInfo(b.sid).has_value(); }));
    EXPECT_EQ(a.game().chatPcInfo(b.sid)->message(), QStringLiteral("hello Aria"));

    // Bora blocks Aria: her next message is refused and never reaches him; his to her neither.
    ASSERT_TRUE(runTask(b.chat->blockUser(*aAccount)));
    type(*fromA, QStringLiteral("are you there?"));
    ASSERT_TRUE(waitReal([&] { return !fromA->errorText().isEmpty(); }));
    // The refusal in the server's own words after the view's prefix, not the client library's codes.
    EXPECT_EQ(fromA->errorText(), QStringLiteral("Failed to send: Direct messages are not allowed between these users."));
    EXPECT_EQ(fromA->field()->text(), QStringLiteral("are you there?")) << "the typed text stays";
    type(*fromB, QStringLiteral("bye"));
    ASSERT_TRUE(waitReal([&] { return !fromB->errorText().isEmpty(); }));
    pump(20);
    EXPECT_EQ(texts(*fromB).size(), 2);
    EXPECT_EQ(texts(*fromA).size(), 2);
}

TEST_F(TwoPlayers, aPlayerGoesByOneNameInTheGroupChatTheBlockedListAndTheWorld) {
    expectOneName(a, b);
}

TEST_F(TwoPlayers, aPlayerOnASecondCharacterGoesByItsNameInTheGroupChatTheBlockedListAndTheWorld) {
    ASSERT_NO_FATAL_FAILURE(reenterOnANewCharacter(b, QStringLiteral("Kestrel")));
    expectOneName(a, b);
}

TEST_F(TwoPlayers, aPlayerWhoseProgramDiesLeavesTheTradeThePartyAndTheZone) {
    formParty(a, b);
    openTrade(a, b);
    offerPotions(a, QStringLiteral("potion_hp"), 1);
    kill(b);
    // Within the keep-alive's time-out Aria's trade closes, her party drops Bora and he is gone.
    ASSERT_TRUE(
        runHidden([&] { return !a.game().trade.value(); }, zonepeer::ZoneTestPeer::kSilenceTimeoutMs + 2000));
    EXPECT_EQ(a.game().tradeToast.value(), QStringLiteral("The other player left"));
    ASSERT_TRUE(run([&] { return a.panelRows() == 1; }));
    ASSERT_TRUE(run([&] { return a.game().isoWorld().remotePcById(b.sid) == nullptr; }));
    run([] { return false; }, 500);
    EXPECT_EQ(a.hpPotions(), 3) << "nothing left Aria";
    EXPECT_EQ(world->stockOf(b.characterId)->hpPotions, 3) << "nothing reached Bora";
}

TEST_F(TwoPlayers, eachSeesTheOtherWithTheChosenLook) {
    ASSERT_TRUE(runUntil([&] {
        auto* aria = b.game().isoWorld().remotePcById(a.sid);
        auto* bora = a.game().isoWorld().remotePcById(b.sid);
        return aria && bora && aria->appearance() == 1;
    }));
    EXPECT_EQ(b.game().isoWorld().remotePcById(a.sid)->appearance(), 1) << "Aria is female";
    EXPECT_EQ(a.game().isoWorld().remotePcById(b.sid)->appearance(), 0) << "Bora is male";
}

}  // namespace
