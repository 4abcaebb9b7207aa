// Party and trade on the game object: the reason texts in four languages, invitations and requests
// with their timers (counted in the tree's time under the manual clock), and the zone's events.
#include "routing_fixture.h"
#include "world/render/party_trade_texts.h"

namespace {

using game_test::RoutingFixture;
using l10n::Lang;

TEST(PartyTexts, reasonCodesInFourLanguages) {
    struct Row {
        const char* code;
        // An absent name and an empty one are different inputs; the row with an empty `QString`
        // checks that "declined" then falls back to the sentence without a name.
        std::optional<QString> name;
        Lang lang;
        const char* text;
    };
    // A code with no text of its own, such as "weird", is shown inside a general sentence so that
    // it can still be read by the player.
    const Row rows[] = {
        {"full", {}, Lang::En, "Party is full (max 32)"},
        {"full", {}, Lang::Ko, "파티가 가득 찼습니다 (최대 32명)"},
        {"busy", {}, Lang::Ja, "相手はすでに別のパーティにいます"},
        {"range", {}, Lang::Zh, "对方距离太远"},
        {"declined", QStringLiteral("Mei"), Lang::En, "Mei declined the party invite"},
        {"declined", QStringLiteral("Mei"), Lang::Ko, "Mei님이 파티를 거절했습니다"},
        {"declined", QStringLiteral("Mei"), Lang::Ja, "Meiさんがパーティを断りました"},
        {"declined", QStringLiteral("Mei"), Lang::Zh, "Mei 拒绝了组队邀请"},
        {"declined", QString(), Lang::En, "Party invite was declined"},
        {"joinfail", {}, Lang::Ko, "파티 참가에 실패했습니다. 다시 시도해 주세요"},
        {"sendfail", {}, Lang::En, "Couldn't send the party invite. Please try again"},
        {"weird", {}, Lang::En, "Party request failed (weird)"},
        {"weird", {}, Lang::Ko, "파티 요청 실패 (weird)"},
        {"weird", {}, Lang::Ja, "パーティ要請失敗（weird）"},
        {"weird", {}, Lang::Zh, "组队请求失败（weird）"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(game::partyErrorMessage(row.lang, QLatin1String(row.code), row.name), QString::fromUtf8(row.text))
            << row.code << " " << int(row.lang);
    // The code "self" has no text at all, and callers must treat that as nothing to show.
    EXPECT_FALSE(game::partyErrorMessage(Lang::En, QStringLiteral("self")));
    EXPECT_EQ(game::partyErrorMessage(std::nullopt, QStringLiteral("full")), QStringLiteral("Party request (full)"))
        << "before the page hands over its texts";
}

TEST(TradeTexts, reasonCodesToToasts) {
    struct Row {
        const char* code;
        Lang lang;
        const char* text;
    };
    // Unlike the party texts, an unknown trade code is not shown: "mystery" gives the same words
    // as "cancelled". The codes "range" and "out_of_range" both tell the player about the
    // distance.
    const Row rows[] = {
        {"done", Lang::En, "Trade complete"},
        {"done", Lang::Zh, "交易完成"},
        {"out_of_range", Lang::En, "The other player is too far away"},
        {"range", Lang::Ja, "相手が遠すぎます"},
        {"partner_left", Lang::En, "The other player left"},
        {"commit_failed", Lang::Ko, "교환 저장에 실패했습니다 — 다시 승락을 눌러 주세요"},
        {"qty", Lang::En, "Not enough items to trade"},
        {"cancelled", Lang::En, "Trade was canceled"},
        {"mystery", Lang::En, "Trade was canceled"},
        {"mystery", Lang::Ko, "교환이 취소되었습니다"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(game::tradeMessage(row.lang, QLatin1String(row.code)), QString::fromUtf8(row.text)) << row.code;
    EXPECT_FALSE(game::tradeMessage(Lang::En, QStringLiteral("self")));
    EXPECT_EQ(game::tradeMessage(std::nullopt, QStringLiteral("busy")), QStringLiteral("Trade (busy)"));
}

// Builds a game with party callbacks that record their calls, attached and past its first frame,
// so that timers run when a test lets time pass. The trade tests below build on the same setup.
class PartyOnGame : public RoutingFixture {
protected:
    void SetUp() override {
        RoutingFixture::SetUp();
        game::IsoHuntGameOptions options;
        // The result is read from `inviteSucceeds` when the request runs, so a test that wants a
        // failed send has to clear the flag before it calls `invite()`.
        options.onPartyRequest = [this](std::int64_t sid) -> QCoro::Task<bool> {
            invited.push_back(sid);
            co_return inviteSucceeds;
        };
        options.onPartyLeave = [this] { ++leaves; };
        options.onPartyAccept = [this](const zone::PartyInvite& i) { accepted.push_back(i.inviterId); };
        options.onLeadAccept = [this](std::int64_t lead, std::int64_t leader) { leadAccepts.push_back({lead, leader}); };
        makeRoutedGame(character::CharacterGender::male, std::move(options));
        // The expected texts are English; with no language set the messages would be the plain
        // "Party request (full)" form.
        game->language = Lang::En;
        game->attach();
        frame(17);
    }
    // Detaching comes first, so that callbacks it leaves for the end of a frame are run here as
    // well, while the fixture's members still exist.
    void TearDown() override {
        game->detach();
        game->runPostFrameCallbacks();
    }

    // Needs a selected player. The page answers through a coroutine, so pending work is delivered
    // before a test looks at the outcome.
    void invite() {
        game->requestParty();
        deliver();
    }
    // `total` is the size of the whole party and `ids` just the part that starts at `offset`: ids
    // {7} with total 3 and offset 2 complete an earlier page of two. Account ids follow from the
    // sid, so 6 becomes "acc-6".
    static zone::PartyMembersReceived page(const QString& partyId, std::vector<std::int64_t> ids, int total,
                                           int offset = 0) {
        zone::PartyMembersReceived p;
        p.partyId = partyId;
        p.total = total;
        p.offset = offset;
        for (auto id : ids) p.members.append(zone::PartyMemberStat{id, QStringLiteral("acc-%1").arg(id), {}, 1, 1, 1, false});
        return p;
    }

    bool inviteSucceeds = true;
    std::vector<std::int64_t> invited;
    std::vector<std::int64_t> accepted;
    std::vector<std::pair<std::int64_t, std::int64_t>> leadAccepts;
    int leaves = 0;
};

TEST_F(PartyOnGame, anInvitationIsSentOncePerTenSecondsToTheSamePlayer) {
    game->selectRemotePc(4, QStringLiteral("Mei"));
    invite();
    invite();
    EXPECT_EQ(invited, std::vector<std::int64_t>{4});
    ASSERT_TRUE(game->sentInvite.value());
    // The two waits add up to 10.1 s, one check on each side of the 10 s limit. The second of the
    // two calls above was dropped, and the third goes out because the sent invitation has expired.
    runSeconds(9.9);
    EXPECT_TRUE(game->sentInvite.value());
    runSeconds(0.2);
    EXPECT_FALSE(game->sentInvite.value()) << "expired after 10 s of the tree's time";
    invite();
    EXPECT_EQ(invited, (std::vector<std::int64_t>{4, 4}));
}

TEST_F(PartyOnGame, aFailedSendShowsItsTextForThreeSeconds) {
    inviteSucceeds = false;
    game->selectRemotePc(4, QStringLiteral("Mei"));
    invite();
    EXPECT_FALSE(game->sentInvite.value());
    EXPECT_EQ(game->partyError.value(), QStringLiteral("Couldn't send the party invite. Please try again"));
    // The first error would end at 3 s. The second arrives at 2 s and is checked at 4.5 s, so it
    // is visible only if it started a timer of its own and the first timer did not clear it. At
    // 5.1 s its own 3 s are over.
    runSeconds(2);
    publish(party, zone::ZonePartyEvent{zone::PartyErrorReceived{QStringLiteral("busy"), {}}});
    runSeconds(2.5);
    EXPECT_EQ(game->partyError.value(), QStringLiteral("The other player is already in a party"))
        << "the second error shows its full 3 s";
    runSeconds(0.6);
    EXPECT_FALSE(game->partyError.value());
}

TEST_F(PartyOnGame, theInviteeInACompleteMemberListEndsTheSentInvitation) {
    game->selectRemotePc(4, QStringLiteral("Mei"));
    invite();
    // The current party is set first because member lists are matched against it by party id.
    game->partyState.setValue({true, QStringLiteral("p1")});
    // The invited player 4 is already in this page, but two of three members are known, so neither
    // the list nor the invitation changes yet.
    publish(party, zone::ZonePartyEvent{page(QStringLiteral("p1"), {1, 4}, 3)});
    EXPECT_TRUE(game->sentInvite.value()) << "a partial page waits";
    EXPECT_TRUE(game->partyMembers.value().isEmpty());
    // The page at offset 2 brings the count to three. Both pages are then published as one list,
    // and the invitation ends because player 4 is in it.
    publish(party, zone::ZonePartyEvent{page(QStringLiteral("p1"), {7}, 3, 2)});
    EXPECT_FALSE(game->sentInvite.value());
    EXPECT_EQ(game->partyMembers.value().keys(), (QList<std::int64_t>{1, 4, 7}));
    EXPECT_TRUE(game->isSidPartyMember(7));
}

TEST_F(PartyOnGame, selfErrorsChangeNothingOtherErrorsDropTheInvitation) {
    game->selectRemotePc(4, QStringLiteral("Mei"));
    invite();
    // The code without a text is ignored as a whole: it shows no error and leaves the invitation
    // running.
    publish(party, zone::ZonePartyEvent{zone::PartyErrorReceived{QStringLiteral("self"), {}}});
    EXPECT_TRUE(game->sentInvite.value());
    EXPECT_FALSE(game->partyError.value());
    publish(party, zone::ZonePartyEvent{zone::PartyErrorReceived{QStringLiteral("declined"), QStringLiteral("Mei")}});
    EXPECT_FALSE(game->sentInvite.value());
    EXPECT_EQ(game->partyError.value(), QStringLiteral("Mei declined the party invite"));
}

TEST_F(PartyOnGame, aReceivedInvitationLastsTwentySecondsUnlessAnswered) {
    const zone::PartyInvite from{9, QStringLiteral("Kai"), QStringLiteral("p9")};
    publish(party, zone::ZonePartyEvent{zone::PartyInviteReceived{from}});
    runSeconds(19.9);
    EXPECT_EQ(game->pendingInvite.value(), from);
    runSeconds(0.2);
    EXPECT_FALSE(game->pendingInvite.value());
    // The same invitation may come again after it has run out and is then offered anew. Accepting
    // it clears it, which is why the second accept does not reach the page.
    publish(party, zone::ZonePartyEvent{zone::PartyInviteReceived{from}});
    game->acceptInvite();
    EXPECT_EQ(accepted, std::vector<std::int64_t>{9});
    EXPECT_FALSE(game->pendingInvite.value());
    game->acceptInvite();
    EXPECT_EQ(accepted.size(), 1u) << "nothing left to accept";
}

TEST_F(PartyOnGame, disbandingAndLateMemberListsFollowTheCurrentParty) {
    game->partyState.setValue({true, QStringLiteral("p1")});
    publish(party, zone::ZonePartyEvent{zone::PartyDisbanded{QStringLiteral("p2")}});
    EXPECT_EQ(game->partyState.value().partyId, QStringLiteral("p1")) << "another party's disband is ignored";
    EXPECT_EQ(leaves, 0);
    // A disband without a party id applies to the current party. It also calls the page's leave
    // callback, once.
    publish(party, zone::ZonePartyEvent{zone::PartyDisbanded{}});
    EXPECT_FALSE(game->partyState.value().inParty);
    EXPECT_EQ(leaves, 1);
    // The id of the party just left is remembered so that lists still on their way for it can be
    // told apart.
    EXPECT_EQ(game->lastPartyId(), QStringLiteral("p1"));
    publish(party, zone::ZonePartyEvent{page(QStringLiteral("p1"), {1, 2}, 2)});
    EXPECT_TRUE(game->partyMembers.value().isEmpty()) << "a late list of the party just left";
    // A list for another party is accepted even though the state does not say yet that the player
    // is in one; the list may come before the state.
    publish(party, zone::ZonePartyEvent{page(QStringLiteral("p2"), {1, 2}, 2)});
    EXPECT_EQ(game->partyMembers.value().size(), 2);
}

TEST_F(PartyOnGame, leadStatesAndOffers) {
    publish(party, zone::ZonePartyEvent{zone::PartyLeadStateReceived{QStringLiteral("available"), 11, 4, {}, 0, 3}});
    // Sends the two ids of the current state in the order lead, then leader: 11 and 4. The state
    // itself stays until the server sends another.
    game->acceptLeadFromState();
    EXPECT_EQ(leadAccepts, (std::vector<std::pair<std::int64_t, std::int64_t>>{{11, 4}}));
    EXPECT_TRUE(game->leadState.value()) << "nothing changes locally";
    // An "idle" state clears the stored one, although it carries the same ids, so accepting
    // afterwards sends nothing.
    publish(party, zone::ZonePartyEvent{zone::PartyLeadStateReceived{QStringLiteral("idle"), 11, 4, {}, 0, 3}});
    EXPECT_FALSE(game->leadState.value());
    game->acceptLeadFromState();
    EXPECT_EQ(leadAccepts.size(), 1u);
    publish(party, zone::ZonePartyEvent{zone::PartyLeadInviteReceived{12, 5, QStringLiteral("Kai")}});
    runSeconds(20.1);
    EXPECT_FALSE(game->leadInvite.value()) << "a lead offer lasts 20 s";
}

TEST_F(PartyOnGame, anAccountIdKnownFromThePartyNeedsNoWhois) {
    int asked = 0;
    game->onWhoisRequest = [&](std::int64_t) { ++asked; };
    game->partyState.setValue({true, QStringLiteral("p1")});
    publish(party, zone::ZonePartyEvent{page(QStringLiteral("p1"), {6}, 1)});
    // The outer optional tells whether the coroutine has finished, the inner one whether an
    // account id was found.
    std::optional<std::optional<QString>> answer;
    // The coroutine takes its references as parameters and captures nothing, since the lambda
    // object is gone after this statement while a suspended coroutine could go on. The answer is
    // checked right after the call with no delivery in between, so a known id must be returned
    // without waiting.
    [](game::IsoHuntGame& g, std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
        out = co_await g.resolveAccountId(6);
    }(*game, answer);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, QStringLiteral("acc-6"));
    EXPECT_EQ(asked, 0);
}

// --- Trade ---------------------------------------------------------------------------------------

class TradeOnGame : public PartyOnGame {
protected:
    // The handler is set on the finished game, so the base setup has to run first.
    void SetUp() override {
        PartyOnGame::SetUp();
        game->onTradeRequest = [this](std::int64_t sid) { requested.push_back(sid); };
    }
    std::vector<std::int64_t> requested;
};

TEST_F(TradeOnGame, aRequestGoesOncePerMinuteAndNotWhileTrading) {
    game->selectRemotePc(4, QStringLiteral("Mei"));
    game->requestTrade();
    game->requestTrade();
    EXPECT_EQ(requested, std::vector<std::int64_t>{4});
    // Lets the minute run out before the trade opens, so the earlier request cannot be what blocks
    // the last one.
    runSeconds(60.1);
    EXPECT_FALSE(game->sentTradeRequestSid.value());
    publish(trades, zone::ZoneTradeEvent{zone::TradeOpened{1, 4, QStringLiteral("Mei")}});
    EXPECT_TRUE(game->isTrading());
    EXPECT_FALSE(game->selectedPc.value()) << "opening the trade clears the selection";
    // Opening the trade cleared the selection, so the player is selected again; otherwise the
    // request would fail for lack of a target and prove nothing about the trade.
    game->selectRemotePc(4, QStringLiteral("Mei"));
    game->requestTrade();
    EXPECT_EQ(requested.size(), 1u);
}

TEST_F(TradeOnGame, resultsCloseTheTradeExceptAFailedCommit) {
    struct Row {
        zone::TradeResult result;
        bool stillOpen;
        const char* toast;
    };
    // A failed commit keeps the trade open so that the player can accept again. A success carries
    // no reason and still gets the "done" text, and an unknown reason closes the trade as
    // canceled.
    const Row rows[] = {
        {{false, QStringLiteral("commit_failed")}, true, "Couldn't save the trade — press Accept to retry"},
        {{false, QStringLiteral("partner_left")}, false, "The other player left"},
        {{true, {}}, false, "Trade complete"},
        {{false, QStringLiteral("odd")}, false, "Trade was canceled"},
    };
    for (const Row& row : rows) {
        // After the first row the old trade is still open, so this also checks that a new opening
        // is taken while one is there.
        publish(trades, zone::ZoneTradeEvent{zone::TradeOpened{1, 4, QStringLiteral("Mei")}});
        publish(trades, zone::ZoneTradeEvent{row.result});
        EXPECT_EQ(game->isTrading(), row.stillOpen) << row.toast;
        EXPECT_EQ(game->tradeToast.value(), QString::fromUtf8(row.toast));
    }
    // Counts from the last row's toast; each toast lasts 3 s.
    runSeconds(3.1);
    EXPECT_FALSE(game->tradeToast.value());
}

TEST_F(TradeOnGame, offersChangeOnlyWhenTheServerAnswers) {
    std::vector<QString> sentGear;
    game->onTradeSetGear = [&](const QString& id, int) { sentGear.push_back(id); };
    // The call passes the offer to the page and changes no local state; it does so even with no
    // trade open.
    game->setTradeOfferGear(QStringLiteral("s1_weapon"), 1);
    EXPECT_EQ(sentGear, std::vector{QStringLiteral("s1_weapon")});
    publish(trades, zone::ZoneTradeEvent{zone::TradeUpdated{}});
    EXPECT_FALSE(game->isTrading()) << "an update without an open trade is ignored";
    publish(trades, zone::ZoneTradeEvent{zone::TradeOpened{1, 4, QStringLiteral("Mei")}});
    // An update carries both sides at once: the player's own gear and the other player's ready
    // mark are taken from the same message.
    zone::TradeUpdated update;
    update.own.gear.set(QStringLiteral("s1_weapon"), 1);
    update.peer.ready = true;
    publish(trades, zone::ZoneTradeEvent{update});
    EXPECT_EQ(game->trade.value()->own.gear.count(QStringLiteral("s1_weapon")), 1);
    EXPECT_TRUE(game->trade.value()->peer.ready);
}

TEST_F(TradeOnGame, anIncomingRequestLastsAMinuteAndIsAnsweredOnce) {
    std::vector<std::int64_t> declined;
    game->onTradeDecline = [&](std::int64_t sid) { declined.push_back(sid); };
    publish(trades, zone::ZoneTradeEvent{zone::TradeRequestReceived{{8, QStringLiteral("Kai")}}});
    runSeconds(59.9);
    EXPECT_TRUE(game->incomingTradeRequest.value());
    // The first answer clears the request, so the second call finds nothing and the page hears of
    // one refusal.
    game->declineTradeRequest();
    game->declineTradeRequest();
    EXPECT_EQ(declined, std::vector<std::int64_t>{8});
    // A declined player may ask again at once, and the new request gets a full minute of its own.
    publish(trades, zone::ZoneTradeEvent{zone::TradeRequestReceived{{8, QStringLiteral("Kai")}}});
    runSeconds(60.1);
    EXPECT_FALSE(game->incomingTradeRequest.value());
}

}  // namespace
