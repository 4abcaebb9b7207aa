/*
 * Plays both sides of a direct conversation against the fixture's peer, with time moved by hand
 * through the fixture's clock. A test builds a conversation per player, runs start to join the
 * channel and load the newest history, then sends and checks messages, error kind and the calls
 * the peer recorded. Failures are injected by call name before the step that should meet them.
 * Bubbles from every conversation in a test land in one shared list, and thread lists are read
 * from the peer on their own, apart from the conversation's state.
 */
#include "base/log.h"
#include "social_fixture.h"
#include "state/board_repository.h"
#include "state/dm_conversation.h"
#include "features/board/social_error_texts.h"

namespace {

using social::DmConversation;
using social_test::run;
using social_test::settle;
using social_test::waitUntil;

/// Two players, each with a conversation with the other, on the peer.
class DmTest : public social_test::SocialTest {
protected:
    // Builds the conversation as seen by one player. The callbacks hold that player by reference
    // and read the session on each call, so a session changed later in a test is seen, and the
    // player must outlive the conversation. The callback that returns false means no session can
    // be renewed here. The peer's session is dereferenced at once, so the peer must be signed in.
    std::unique_ptr<DmConversation> conversation(social_test::Player& me, social_test::Player& peer,
                                                 const QString& myName) {
        DmConversation::Deps deps{*me.party,
                                  *client_,
                                  [&me] { return me.session; },
                                  []() -> QCoro::Task<bool> { co_return false; },
                                  [this, &me]() -> std::optional<social::DmRepository> {
                                      // Without a session there is nothing to build a repository
                                      // from, so the caller gets none instead of a dereferenced
                                      // empty optional.
                                      if (!me.session) return std::nullopt;
                                      return social::DmRepository(*client_, *me.session);
                                  },
                                  [this](const QString& peerId, const QString& text) { bubbles.append({peerId, text}); },
                                  [myName] { return myName; },
                                  clock_};
        return std::make_unique<DmConversation>(peer.session->userId(), QStringLiteral("Peer"), deps);
    }

    QStringList texts(const DmConversation& c) const {
        QStringList list;
        for (const auto& m : c.messages()) list.append(m.text);
        return list;
    }

    // Asks the peer afresh on each call. A failed request marks the test as failed but still
    // returns an empty list, so the test goes on to its next check.
    QList<social::DmThread> threads(social_test::Player& player) {
        const auto list = run(social::DmRepository(*client_, *player.session).threadList());
        EXPECT_TRUE(list) << list.failure().text().toStdString();
        return list ? *list : QList<social::DmThread>{};
    }

    // Pairs of peer id and text, in the order they were made, from both sides alike. A size of one
    // after a delivered message therefore shows that receiving it made no bubble.
    QList<QPair<QString, QString>> bubbles;
};

TEST_F(DmTest, aMessageArrivesLiveAndInTheOthersThreadListUnread) {
    auto mine = conversation(alice, bob, QStringLiteral("Alicia"));
    auto theirs = conversation(bob, alice, QStringLiteral("Bobby"));
    run(mine->start());
    run(theirs->start());
    EXPECT_FALSE(mine->joining());
    EXPECT_EQ(mine->channelId(), theirs->channelId());
    EXPECT_TRUE(mine->messages().isEmpty());

    // The spaces around the text are cut before it goes out, so both sides and the thread list
    // hold "hello bob".
    EXPECT_TRUE(run(mine->send(QStringLiteral("  hello bob  "))));
    // The lists are compared whole, so a sender's line shown twice, once locally and once from the
    // socket, would never match and the wait would fail.
    ASSERT_TRUE(waitUntil([&] { return texts(*theirs) == QStringList{"hello bob"} && texts(*mine) == QStringList{"hello bob"}; }));
    EXPECT_TRUE(mine->messages()[0].mine);
    EXPECT_FALSE(theirs->messages()[0].mine);
    ASSERT_EQ(bubbles.size(), 1);
    EXPECT_EQ(bubbles[0], qMakePair(bob.session->userId(), QStringLiteral("hello bob")));

    const auto bobs = threads(bob);
    ASSERT_EQ(bobs.size(), 1);
    EXPECT_EQ(bobs[0].peerId, alice.session->userId());
    EXPECT_EQ(bobs[0].peerName, QStringLiteral("Alicia"));
    EXPECT_EQ(bobs[0].lastMessage, QStringLiteral("hello bob"));
    // Bob's conversation was open and had received the line live, yet the thread still counts it
    // as unread. Only starting a conversation marks the thread read, as the second start below
    // shows.
    EXPECT_EQ(bobs[0].unread, 1);
    EXPECT_GT(bobs[0].lastAt, 0);
    EXPECT_EQ(threads(alice)[0].unread, 0);

    // Opening the conversation again marks the thread read.
    auto again = conversation(bob, alice, QStringLiteral("Bobby"));
    run(again->start());
    EXPECT_EQ(texts(*again), QStringList{"hello bob"});
    EXPECT_EQ(threads(bob)[0].unread, 0);
}

TEST_F(DmTest, historyComesInPagesOf30FromTheNewest) {
    auto writer = conversation(bob, alice, QStringLiteral("Bobby"));
    run(writer->start());
    // With 75 messages the pages hold 30, 30 and 15: start loads 45 to 74, the first older page 15
    // to 44 and the second 0 to 14, which leaves no older page.
    for (int i = 0; i < 75; ++i) ASSERT_TRUE(run(writer->send(QString::number(i))));
    auto reader = conversation(alice, bob, QStringLiteral("Alicia"));
    run(reader->start());
    ASSERT_EQ(reader->messages().size(), 30);
    EXPECT_EQ(reader->messages().first().text, QStringLiteral("45"));
    EXPECT_EQ(reader->messages().last().text, QStringLiteral("74"));
    run(reader->loadHistory(true));
    run(reader->loadHistory(true));
    ASSERT_EQ(reader->messages().size(), 75);
    EXPECT_EQ(reader->messages().first().text, QStringLiteral("0"));
    EXPECT_FALSE(reader->hasOlderPage());
    // The count is taken first so that the next load can be shown to return without asking the
    // peer at all.
    const auto listed = peer_.callsTo("ListChannelMessages").size();
    run(reader->loadHistory(true));
    EXPECT_EQ(peer_.callsTo("ListChannelMessages").size(), listed);
}

TEST_F(DmTest, blankTextsAreNotSentAndTheZoneBubbleIsCleaned) {
    auto mine = conversation(alice, bob, QString());
    run(mine->start());
    EXPECT_FALSE(run(mine->send(QStringLiteral("   "))));
    EXPECT_TRUE(peer_.callsTo("channel_message_send").empty());
    // The tab becomes a space and the trailing control character is dropped, so the bubble reads
    // "a b". A bubble is made only here; the blank text above ended before any call to the peer.
    EXPECT_TRUE(run(mine->send(QStringLiteral("a\tb\x01"))));
    ASSERT_EQ(bubbles.size(), 1);
    EXPECT_EQ(bubbles[0].second, QStringLiteral("a b"));  // no control character reaches a zone command
    // Without a character name the touch carries an empty "myName": the peer then shows the user name.
    EXPECT_NE(peer_.callsTo("dm_send_touch")[0].payload.find("\"myName\":\"\""), std::string::npos);
}

TEST_F(DmTest, aSendThatTimesOutKeepsTheTextAndTheNextSocketJoinsAgain) {
    auto mine = conversation(alice, bob, QString());
    run(mine->start());
    // A hanging call never gets an answer, so only the clock can end the send.
    peer_.inject("channel_message_send", game_server_peer::InjectedFailure::hang());
    std::optional<bool> sent;
    // The conversation and the result slot are parameters, not captures. A coroutine keeps its
    // parameters in its own frame, while captures live in the lambda object, which is gone once
    // this statement ends and the send is still suspended.
    auto sending = [](DmConversation& c, std::optional<bool>& out) -> QCoro::Task<> {
        out = co_await c.send(QStringLiteral("are you there"));
    }(*mine, sent);
    // The clock may move only once the request has reached the peer, so that the time that passes
    // counts against this send.
    ASSERT_TRUE(waitUntil([&] { return peer_.callsTo("channel_message_send").size() == 1; }));
    clock_.advance(DmConversation::kRealtimeTimeoutMs);
    ASSERT_TRUE(waitUntil([&] { return sent.has_value(); }));
    EXPECT_FALSE(*sent);
    EXPECT_EQ(mine->errorKind(), DmConversation::ErrorKind::sendFailure);
    EXPECT_TRUE(mine->errorDetail().contains(QStringLiteral("DEADLINE_EXCEEDED")));
    EXPECT_EQ(alice.party->socket(), nullptr);  // dropped
    // Counted before the clock moves, because the reconnect after one second makes the join that
    // is expected to raise it by one.
    const int joins = int(peer_.callsTo("channel_join").size());
    clock_.advance(1000);  // the new socket's generation joins the channel again
    ASSERT_TRUE(waitUntil([&] { return int(peer_.callsTo("channel_join").size()) == joins + 1; }));
    ASSERT_TRUE(waitUntil([&] { return alice.party->socket() && alice.party->socket()->isConnected(); }));
    EXPECT_TRUE(run(mine->send(QStringLiteral("are you there"))));
    // A send that succeeds clears the error left by the one that timed out.
    EXPECT_EQ(mine->errorKind(), DmConversation::ErrorKind::none);
}

TEST_F(DmTest, aRefusedJoinShowsItsTextAndSendsFindNoConnection) {
    peer_.inject("channel_join", game_server_peer::InjectedFailure::refusal("peer blocks you"));
    auto mine = conversation(alice, bob, QString());
    run(mine->start());
    EXPECT_EQ(mine->errorKind(), DmConversation::ErrorKind::failure);
    EXPECT_TRUE(mine->errorDetail().contains(QStringLiteral("peer blocks you")));
    // The refused join left no channel to send into, so the send fails by itself and replaces the
    // join's error kind with its own.
    EXPECT_FALSE(run(mine->send(QStringLiteral("hi"))));
    EXPECT_EQ(mine->errorKind(), DmConversation::ErrorKind::noConnection);
}

TEST_F(DmTest, aSendWhoseRejoinFailsFailsWithTheMappedTextAndSendsNothingIntoTheOldChannel) {
    auto mine = conversation(alice, bob, QString());
    run(mine->start());
    ASSERT_EQ(mine->errorKind(), DmConversation::ErrorKind::none);
    // The socket goes; the send makes a new one and must join the channel on it first.
    alice.party->dropSocket();
    // Injected after start, so the refusal meets the join made by the send and not the first one.
    // The kind is then sendFailure, unlike a send after a refused start, which reports
    // noConnection.
    peer_.inject("channel_join", game_server_peer::InjectedFailure::refusal("too fast"));
    EXPECT_FALSE(run(mine->send(QStringLiteral("hi"))));
    EXPECT_TRUE(peer_.callsTo("channel_message_send").empty()) << "nothing goes into the old socket's channel";
    EXPECT_EQ(mine->errorKind(), DmConversation::ErrorKind::sendFailure);
    // The conversation keeps the peer's raw detail, here "too fast"; the words for the player come
    // from this mapping.
    EXPECT_EQ(social_error_texts::dmSendError(mine->errorDetail(), l10n::Lang::En), QStringLiteral("Please try again shortly."));
    EXPECT_TRUE(bubbles.isEmpty());
}

TEST_F(DmTest, aGroupRoomLineOnTheSameSocketIsNotAConversationLine) {
    auto mine = conversation(alice, bob, QString());
    run(mine->start());
    join(alice, social::GroupChannel::global);
    join(bob, social::GroupChannel::global);
    ASSERT_EQ(send(bob, social::GroupChannel::global, QStringLiteral("room line")), true);
    ASSERT_TRUE(waitUntil([&] { return alice.texts(social::GroupChannel::global).size() == 1; }));
    // The line has already reached Alice's room by now. Settling gives a wrongly routed copy time
    // to show up, without which the empty check could pass too early.
    settle();
    EXPECT_TRUE(mine->messages().isEmpty());
}

// The whole string must be an id, with or without hyphens. A valid id followed by " CHAT x" is
// refused, since the extra words would become part of the command it is put into.
TEST(AccountId, takesOnlyUserIdsIntoZoneCommands) {
    EXPECT_TRUE(social::isAccountId(QStringLiteral("0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0")));
    EXPECT_TRUE(social::isAccountId(QStringLiteral("0f1e2d3c4b5a49788796a5b4c3d2e1f0")));
    EXPECT_FALSE(social::isAccountId(QStringLiteral("abc def")));
    EXPECT_FALSE(social::isAccountId(QStringLiteral("0f1e2d3c4b5a49788796a5b4c3d2e1f0 CHAT x")));
    EXPECT_FALSE(social::isAccountId(QString()));
}

}  // namespace
