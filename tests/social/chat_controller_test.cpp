/*
 * Tests the group chat controller with two clients, alice and bob, on one game server peer. Each
 * player has a party object that owns the realtime socket and a chat controller that joins rooms,
 * sends, loads history and keeps the lines in its state. Sent lines come back over the sockets, so
 * the tests wait for the state to show them before they go on. Send gaps, join timeouts and
 * reconnects run on the fake clock, which moves only when a test advances it. Later tests drop
 * sockets or send oversized frames to check that both clients recover.
 */
#include "base/log.h"
#include "game_server/peer_wire.h"
#include "social_fixture.h"

namespace {

using social::GroupChannel;
using social_test::run;
using social_test::settle;
using social_test::waitUntil;

class ChatControllerTest : public social_test::SocialTest {
protected:
    // Both players are attached before each test, but neither has joined a room yet.
    void SetUp() override {
        SocialTest::SetUp();
        attach(alice);
        attach(bob);
    }

    void joinAll(social_test::Player& player) {
        for (GroupChannel room : social::kGroupChannels) join(player, room);
    }

    // Counts what the peer has received so far, which shows whether the client really sent a
    // request.
    int calls(const char* target) const { return int(peer_.callsTo(target).size()); }

    /// Bob's own socket in the trade room, and his line "before" arrived at Alice's.
    void writeBeforeInTrade(std::shared_ptr<nakama::RealtimeClient>& writer, nakama::RealtimeChannel& channel) {
        // This socket belongs to bob's account but not to his controller, so it stays apart from
        // the reconnects of his party.
        writer = std::make_shared<nakama::RealtimeClient>(endpoint(), bob.session->token(), clock_,
                                                          nakama::RealtimeClient::Callbacks{});
        const auto joined = run(writer->joinChannel(QStringLiteral("virnak:trade"), nakama::ChannelType::room, true, false));
        ASSERT_TRUE(joined);
        channel = *joined;
        ASSERT_TRUE(run(writer->sendChannelMessage(channel.id, QStringLiteral(R"({"message":"before"})"))));
        // Waiting here fixes the starting point: later checks expect "before" as alice's first
        // line. The assertions leave only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitUntil([&] { return alice.texts(GroupChannel::trade) == QStringList{"before"}; }));
    }
};

TEST_F(ChatControllerTest, messagesOfEachRoomArriveOnTheOtherClientInOrder) {
    joinAll(alice);
    joinAll(bob);
    // Set before sending, because the level travels with each line and bob must read 12 from it.
    alice.level = 12;
    for (GroupChannel room : social::kGroupChannels) {
        for (int i = 1; i <= 3; ++i) {
            // The texts name their room and number, such as "global1", so a line in the wrong room
            // or order shows up in the comparison.
            ASSERT_EQ(send(alice, room, social::channelName(room) + QString::number(i)), true);
        }
    }
    for (GroupChannel room : social::kGroupChannels) {
        const QString name = social::channelName(room);
        const QStringList expected{name + "1", name + "2", name + "3"};
        // Alice is checked too: her own lines must appear once each and in the same order as at
        // bob's.
        ASSERT_TRUE(waitUntil([&] { return bob.texts(room) == expected && alice.texts(room) == expected; }))
            << bob.texts(room).join(',').toStdString();
        const social::ChatLine& line = bob.room(room).messages.first();
        EXPECT_FALSE(line.mine);
        EXPECT_EQ(line.level, 12);
        EXPECT_EQ(line.senderId, alice.session->userId());
        EXPECT_FALSE(line.senderName.isEmpty());
        EXPECT_TRUE(alice.room(room).messages.first().mine);
        EXPECT_EQ(bob.room(room).unread, 3);  // bob's sheet is closed
    }
    // Only the global room is mirrored to the zone.
    EXPECT_EQ(alice.mirrored, (std::vector<QString>{"global1", "global2", "global3"}));
    // Three unread lines in each of three rooms.
    EXPECT_EQ(bob.chatState().totalUnread(), 9);
}

TEST_F(ChatControllerTest, historyPagesOf30MergeWithoutDuplicates) {
    join(bob, GroupChannel::global);
    // 70 lines make pages of 30, 30 and 10, counted back from the newest.
    for (int i = 0; i < 70; ++i) ASSERT_EQ(send(bob, GroupChannel::global, QString::number(i)), true);
    join(alice, GroupChannel::global);  // the newest page comes with the join
    EXPECT_EQ(alice.room(GroupChannel::global).messages.size(), 30);

    // Two requests at once load one page.
    auto first = alice.chat->loadHistory(GroupChannel::global, true);
    // Started before the first request is waited for, so both overlap. The count must go from 30
    // to 60; a second page loaded by mistake would make it 70.
    auto second = alice.chat->loadHistory(GroupChannel::global, true);
    run(std::move(first));
    run(std::move(second));
    EXPECT_EQ(alice.room(GroupChannel::global).messages.size(), 60);
    // The last page holds the remaining 10 lines, and they must land in front of the 60 already
    // there.
    run(alice.chat->loadHistory(GroupChannel::global, true));
    QStringList expected;
    for (int i = 0; i < 70; ++i) expected.append(QString::number(i));
    EXPECT_EQ(alice.texts(GroupChannel::global), expected);
    const int listed = calls("ListChannelMessages");
    run(alice.chat->loadHistory(GroupChannel::global, true));  // no older page left
    // With the oldest line loaded, asking for more must not reach the server at all.
    EXPECT_EQ(calls("ListChannelMessages"), listed);
    run(alice.chat->loadHistory(GroupChannel::global, false));  // the newest page again: nothing new
    EXPECT_EQ(alice.texts(GroupChannel::global), expected);
}

TEST_F(ChatControllerTest, anEditAndADeleteShowOnBothClients) {
    join(alice, GroupChannel::trade);
    join(bob, GroupChannel::trade);
    ASSERT_EQ(send(alice, GroupChannel::trade, QStringLiteral("selling gear")), true);
    ASSERT_TRUE(waitUntil([&] { return bob.room(GroupChannel::trade).messages.size() == 1; }));
    // Taken from bob's copy: the id is the same on both clients, so alice can use it below.
    const QString id = bob.room(GroupChannel::trade).messages[0].messageId;

    // Outer spaces are trimmed and inner runs shrink to one, so the stored text is "selling
    // armor".
    EXPECT_TRUE(run(alice.chat->editMessage(GroupChannel::trade, id, QStringLiteral("  selling   armor "))));
    EXPECT_EQ(alice.texts(GroupChannel::trade), QStringList{"selling armor"});
    ASSERT_TRUE(waitUntil([&] { return bob.texts(GroupChannel::trade) == QStringList{"selling armor"}; }));
    // Nothing is left of this text after trimming, so there is no edit to make and the result is
    // false.
    EXPECT_FALSE(run(alice.chat->editMessage(GroupChannel::trade, id, QStringLiteral("   "))));
    EXPECT_FALSE(run(bob.chat->editMessage(GroupChannel::trade, id, QStringLiteral("not mine"))));  // refused

    EXPECT_TRUE(run(alice.chat->deleteMessage(GroupChannel::trade, id)));
    ASSERT_TRUE(waitUntil([&] { return bob.room(GroupChannel::trade).messages[0].deleted; }));
    for (social_test::Player* player : {&alice, &bob}) {
        // The line stays in the list as a marker: its text is emptied, but the sender and the time
        // remain.
        const social::ChatLine& line = player->room(GroupChannel::trade).messages[0];
        EXPECT_TRUE(line.deleted);
        EXPECT_TRUE(line.text.isEmpty());
        EXPECT_EQ(line.senderId, alice.session->userId());
        EXPECT_GT(line.timeMs, 0);
    }
    EXPECT_EQ(bob.room(GroupChannel::trade).messages.size(), 1);
    // The server still holds one message, whose content now carries the deleted mark in place of
    // the text.
    EXPECT_EQ(peer_.roomContents("virnak:trade"), (std::vector<std::string>{R"({"message":"","deleted":"1"})"}));
}

TEST_F(ChatControllerTest, aReportReachesThePeer) {
    join(alice, GroupChannel::lfp);
    join(bob, GroupChannel::lfp);
    ASSERT_EQ(send(alice, GroupChannel::lfp, QStringLiteral("lf healer")), true);
    ASSERT_TRUE(waitUntil([&] { return bob.room(GroupChannel::lfp).messages.size() == 1; }));
    const social::ChatLine line = bob.room(GroupChannel::lfp).messages[0];
    EXPECT_TRUE(run(bob.chat->reportMessage(line, QStringLiteral("spam"))));
    // A speech bubble has no chat line behind it, so the id, name and text are passed one by one,
    // and the report goes out under the global channel.
    EXPECT_TRUE(run(bob.chat->reportBubble(QStringLiteral("bubble"), QStringLiteral("Ann"), QStringLiteral("abuse"),
                                           alice.session->userId())));
    const auto reports = peer_.reports();
    ASSERT_EQ(reports.size(), 2u);
    // The whole payload is compared, so the order of the keys matters as well as their values.
    const std::string expected = R"({"target_user_id":")" + userId(alice) + R"(","target_name":")" +
                                 line.senderName.toStdString() + R"(","channel":"lfp","message_id":")" +
                                 line.messageId.toStdString() + R"(","message_text":"lf healer","reason":"spam"})";
    EXPECT_EQ(peer_.callsTo("chat_report")[0].payload, expected);
    EXPECT_NE(reports[1].find("\"channel\":\"global\""), std::string::npos);

    peer_.inject("chat_report", game_server_peer::InjectedFailure::status(14));
    // A failed call must come back as false, so that the caller can tell the player that the
    // report was not made.
    EXPECT_FALSE(run(bob.chat->reportMessage(line, QStringLiteral("other"))));
}

TEST_F(ChatControllerTest, blockHidesTheOthersLinesAndUnblockBringsThemBack) {
    join(alice, GroupChannel::global);
    join(bob, GroupChannel::global);
    ASSERT_EQ(send(bob, GroupChannel::global, QStringLiteral("before")), true);
    ASSERT_EQ(send(alice, GroupChannel::global, QStringLiteral("mine")), true);
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::global).messages.size() == 2; }));

    EXPECT_TRUE(run(alice.chat->blockUser(bob.session->userId())));
    // Lines already on screen disappear with the block, without waiting for a new history load.
    EXPECT_EQ(alice.texts(GroupChannel::global), QStringList{"mine"});
    EXPECT_EQ(peer_.blockedBy(userId(alice)), std::vector<std::string>{userId(bob)});
    // Bob's send still succeeds: the block hides his lines from alice but does not stop him from
    // writing in the room.
    ASSERT_EQ(send(bob, GroupChannel::global, QStringLiteral("while blocked")), true);
    // A line that must not appear cannot be waited for, so this gives it time to arrive before the
    // check.
    settle();
    EXPECT_EQ(alice.texts(GroupChannel::global), QStringList{"mine"});
    const auto detail = run(alice.chat->listBlockedDetail());
    ASSERT_EQ(detail.size(), 1);
    EXPECT_EQ(detail[0].id, bob.session->userId());
    EXPECT_FALSE(detail[0].name.isEmpty());

    run(alice.chat->unblockUser(bob.session->userId()));
    EXPECT_FALSE(alice.chatState().blockedUserIds.contains(bob.session->userId()));
    EXPECT_TRUE(peer_.blockedBy(userId(alice)).empty());
    run(alice.chat->loadHistory(GroupChannel::global));
    // The history also returns the line bob wrote during the block, in its proper place by order
    // of sending.
    EXPECT_EQ(alice.texts(GroupChannel::global), (QStringList{"before", "mine", "while blocked"}));

    // The blocked set of the account is loaded at attach.
    run(alice.chat->blockUser(bob.session->userId()));
    alice.chat->signOut();
    // Signing out clears the local state, so the blocked id can only come back from the server.
    alice.chat->attach(*alice.session);
    ASSERT_TRUE(waitUntil([&] { return alice.chatState().blockedUserIds.contains(bob.session->userId()); }));
}

TEST_F(ChatControllerTest, aRefusedBlockIsReportedAndRolledBack) {
    join(alice, GroupChannel::global);
    join(bob, GroupChannel::global);
    ASSERT_EQ(send(bob, GroupChannel::global, QStringLiteral("hello")), true);
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::global).messages.size() == 1; }));
    // The server refuses the next block request, while the controller has already hidden bob's
    // lines.
    peer_.inject("BlockFriends", game_server_peer::InjectedFailure::status(13, "no"));
    base::LogCapture log;
    EXPECT_FALSE(run(alice.chat->blockUser(bob.session->userId())));
    EXPECT_FALSE(alice.chatState().blockedUserIds.contains(bob.session->userId()));
    EXPECT_TRUE(alice.texts(GroupChannel::global).isEmpty());  // gone until the next history load
    EXPECT_EQ(log.matching(QStringLiteral("[chat] blockFriends 실패 ")).size(), 1);
    // A new line from bob must show again, which proves that the block was really undone. The
    // earlier "hello" stays away, since no history was loaded.
    ASSERT_EQ(send(bob, GroupChannel::global, QStringLiteral("again")), true);
    ASSERT_TRUE(waitUntil([&] { return alice.texts(GroupChannel::global) == QStringList{"again"}; }));
}

TEST_F(ChatControllerTest, sendingRules) {
    join(alice, GroupChannel::trade);
    // The result has three values: true for sent, false for a failed attempt, and no value when
    // nothing was attempted, as with this blank text.
    EXPECT_EQ(run(alice.chat->send(GroupChannel::trade, QStringLiteral("  \t "))), std::nullopt);
    // The room's guard is taken before the first wait: of two sends in one turn only one goes.
    auto first = alice.chat->send(GroupChannel::trade, QStringLiteral("one"));
    auto second = alice.chat->send(GroupChannel::trade, QStringLiteral("two"));
    EXPECT_EQ(run(std::move(first)), true);
    EXPECT_EQ(run(std::move(second)), std::nullopt);
    // The gap between two sends in a room is 1500 ms: "three" comes after 1000 and is held back,
    // and "four" goes out once another 500 have passed.
    clock_.advance(1000);
    EXPECT_EQ(run(alice.chat->send(GroupChannel::trade, QStringLiteral("three"))), std::nullopt);
    clock_.advance(500);
    EXPECT_EQ(run(alice.chat->send(GroupChannel::trade, QStringLiteral("four"))), true);
    // Lets the gap after "four" run out, so that "five" fails because of the injected refusal and
    // not because it was held back.
    clock_.advance(1500);
    peer_.inject("channel_message_send", game_server_peer::InjectedFailure::refusal("slow down"));
    EXPECT_EQ(run(alice.chat->send(GroupChannel::trade, QStringLiteral("five"))), false);
    // The clock has not moved since "five" failed, so a refused send must not start a new gap.
    EXPECT_EQ(run(alice.chat->send(GroupChannel::trade, QStringLiteral("six"))), true);  // not held back
    EXPECT_EQ(peer_.roomContents("virnak:trade"),
              (std::vector<std::string>{R"({"message":"one"})", R"({"message":"four"})", R"({"message":"six"})"}));
    EXPECT_TRUE(alice.mirrored.empty());
    alice.guest = true;
    // The gap is over, so the false result comes from the guest state alone.
    clock_.advance(1500);
    EXPECT_EQ(run(alice.chat->send(GroupChannel::trade, QStringLiteral("guest"))), false);
}

TEST_F(ChatControllerTest, aJoinThatTimesOutDropsTheSocket) {
    peer_.inject("channel_join", game_server_peer::InjectedFailure::hang());
    base::LogCapture log;
    bool finished = false;
    // The controller and the flag are parameters, not captures: the lambda object dies at the end
    // of this statement while the coroutine is still suspended, and captures would die with it.
    auto joining = [](social::ChatController& chat, bool& done) -> QCoro::Task<> {
        co_await chat.ensureJoined(GroupChannel::global);
        done = true;
    }(*alice.chat, finished);
    // The request must have reached the peer before the clock moves, or the timeout might not be
    // running yet.
    ASSERT_TRUE(waitUntil([&] { return calls("channel_join") == 1; }));
    const int generation = alice.party->generation();
    // The join gives up after 8000 ms: one short of that it is still waiting, and the next one
    // ends it.
    clock_.advance(7999);
    settle(50);
    EXPECT_FALSE(finished);
    clock_.advance(1);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_FALSE(alice.room(GroupChannel::global).joined);
    // The generation rises by one when the socket is dropped, which marks whatever belonged to the
    // old one as out of date.
    EXPECT_EQ(alice.party->generation(), generation + 1);  // dropped
    EXPECT_EQ(alice.party->socket(), nullptr);
    EXPECT_EQ(log.matching(QStringLiteral("[chat] joinChannel 실패 virnak:global: DEADLINE_EXCEEDED")).size(), 1);
    clock_.advance(1000);
    ASSERT_TRUE(alice.party->socket());  // replaced after the back-off
    // The hang was injected for a single join, so the retry on the new socket goes through.
    run(alice.chat->ensureJoined(GroupChannel::global));
    EXPECT_TRUE(alice.room(GroupChannel::global).joined);
}

TEST_F(ChatControllerTest, everyJoinedRoomIsJoinedAgainOnTheNewSocket) {
    joinAll(alice);
    join(bob, GroupChannel::trade);
    // Three rooms for alice and one for bob; the total further down builds on these 4.
    ASSERT_EQ(calls("channel_join"), 4);
    peer_.dropRealtimeConnections();
    // Both sockets must be seen as closed before the clock moves, or a reconnect might not be
    // scheduled yet.
    ASSERT_TRUE(waitUntil([&] { return alice.party->socket() == nullptr && bob.party->socket() == nullptr; }));

    // A message written while alice is away reaches her through the history of the rejoin.
    auto writer = std::make_shared<nakama::RealtimeClient>(endpoint(), bob.session->token(), clock_,
                                                           nakama::RealtimeClient::Callbacks{});
    const auto channel = run(writer->joinChannel(QStringLiteral("virnak:trade"), nakama::ChannelType::room, true, false));
    ASSERT_TRUE(channel);
    ASSERT_TRUE(run(writer->sendChannelMessage(channel->id, QStringLiteral(R"({"message":"while away"})"))));

    clock_.advance(1000);  // both reconnect; the new generation rejoins every joined room
    ASSERT_TRUE(waitUntil([&] { return alice.texts(GroupChannel::trade) == QStringList{"while away"}; }));
    EXPECT_EQ(alice.party->socketGeneration().value(), alice.party->generation());
    // The writer's join, alice's three rooms and bob's one.
    ASSERT_TRUE(waitUntil([&] { return calls("channel_join") == 4 + 1 + 3 + 1; }));
    for (GroupChannel room : social::kGroupChannels) EXPECT_TRUE(alice.room(room).joined);

    // Live lines reach the new socket's subscription.
    ASSERT_TRUE(waitUntil([&] { return bob.party->socket() && bob.party->socket()->isConnected(); }));
    // The peer's count shows that bob's join was received, not that his client has handled the
    // answer, so this waits for it before he sends.
    run(bob.chat->ensureJoined(GroupChannel::trade));
    ASSERT_EQ(send(bob, GroupChannel::trade, QStringLiteral("back")), true);
    ASSERT_TRUE(waitUntil([&] { return alice.texts(GroupChannel::trade) == QStringList({"while away", "back"}); }));
    writer.reset();
}

// A frame with a channel message of the room whose text is `size` bytes, sent by the server as it stands.
QByteArray oversizedLine(const nakama::RealtimeChannel& room, qsizetype size) {
    // The id includes the size, so frames of different sizes count as different messages. The
    // content is raw filler of exactly that length.
    const game_server_peer::PeerMessage message{room.id.toStdString(), "huge-" + std::to_string(size), 0, "someone",
                                                "someone", std::string(std::size_t(size), 'x'), 0, 0};
    return game_server_peer::channelMessageFrame(message, {room.id.toStdString(), room.roomName.toStdString(), {}, {}, {}});
}

TEST_F(ChatControllerTest, anOverLongLineIsDroppedAndTheLinesAroundItArrive) {
    join(alice, GroupChannel::trade);
    std::shared_ptr<nakama::RealtimeClient> writer;
    nakama::RealtimeChannel channel;
    ASSERT_NO_FATAL_FAILURE(writeBeforeInTrade(writer, channel));

    base::LogCapture log;
    // One byte over the limit for a message, then 64 KiB: both are dropped line by line while the
    // socket stays open.
    peer_.sendRawRealtimeFrame(oversizedLine(channel, nakama::kRealtimeMaxMessageContentBytes + 1));
    peer_.sendRawRealtimeFrame(oversizedLine(channel, 64 * 1024));
    // Sent after the two long lines on the same room, so once it arrives they have already been
    // dealt with.
    ASSERT_TRUE(run(writer->sendChannelMessage(channel.id, QStringLiteral(R"({"message":"after"})"))));
    ASSERT_TRUE(waitUntil([&] { return alice.texts(GroupChannel::trade) == QStringList({"before", "after"}); }))
        << alice.texts(GroupChannel::trade).size();
    EXPECT_TRUE(alice.party->socket() && alice.party->socket()->isConnected());
    // Logged once per socket: alice's, bob's and the writer's each saw both lines.
    EXPECT_EQ(log.matching(QStringLiteral("dropped a channel message")).size(), 3);
    writer.reset();
}

TEST_F(ChatControllerTest, aFrameOverTheSocketLimitClosesTheSocketAndTheClientReconnects) {
    join(alice, GroupChannel::trade);
    std::shared_ptr<nakama::RealtimeClient> writer;
    nakama::RealtimeChannel channel;
    ASSERT_NO_FATAL_FAILURE(writeBeforeInTrade(writer, channel));
    // Closes the extra socket, which leaves just alice's and bob's to receive the huge frame.
    writer.reset();

    // The socket refuses the 16 MiB frame without keeping it, and closes, as on any close. Bob's socket gets
    // the frame too: both must have closed before the clock moves, or a late one never reconnects.
    peer_.sendRawRealtimeFrame(oversizedLine(channel, 16 * 1024 * 1024));
    ASSERT_TRUE(waitUntil([&] { return alice.party->socket() == nullptr && bob.party->socket() == nullptr; }));
    clock_.advance(1000);  // the client reconnects and joins its room again
    ASSERT_TRUE(waitUntil([&] { return alice.party->socket() && alice.party->socket()->isConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::trade).joined; }));
    ASSERT_TRUE(waitUntil([&] { return bob.party->socket() && bob.party->socket()->isConnected(); }));
    run(bob.chat->ensureJoined(GroupChannel::trade));
    ASSERT_EQ(send(bob, GroupChannel::trade, QStringLiteral("after")), true);
    // The earlier line must survive the reconnect, and the history loaded with the rejoin must not
    // add it twice.
    ASSERT_TRUE(waitUntil([&] { return alice.texts(GroupChannel::trade) == QStringList({"before", "after"}); }))
        << alice.texts(GroupChannel::trade).join(',').toStdString();
}

TEST_F(ChatControllerTest, aServerWhoseEveryFrameIsOverTheLimitMeetsAGrowingBackOff) {
    join(alice, GroupChannel::trade);
    // One byte over what the socket accepts is enough to make the client close it.
    const QByteArray hostile(qsizetype(nakama::kRealtimeMaxIncomingBytes) + 1, 'x');
    // The peer sends this frame as the first thing on each new connection, so a reconnect fails
    // right after opening.
    peer_.greetRealtimeConnectionsWith(hostile);
    peer_.sendRawRealtimeFrame(hostile);
    const auto bothClosed = [&] { return alice.party->socket() == nullptr && bob.party->socket() == nullptr; };
    ASSERT_TRUE(waitUntil(bothClosed));
    // Each new socket opens and its first frame closes it: the gaps grow as though none had opened.
    for (const int gapSec : {1, 2, 4, 8, 15, 30, 30}) {
        SCOPED_TRACE(gapSec);
        // One key is recorded per socket that alice opens, so the count tells when a reconnect
        // took place.
        const std::size_t opened = alice.instanceKeys.size();
        // Stops 1 ms short of the gap, so for a gap of 2 s the clock moves 1999 ms without a
        // reconnect and then 1 ms with one.
        clock_.advance(std::int64_t(gapSec) * 1000 - 1);
        EXPECT_EQ(alice.instanceKeys.size(), opened) << "reconnected too early";
        clock_.advance(1);
        ASSERT_EQ(alice.instanceKeys.size(), opened + 1);
        // Both sockets must be closed again before the next round, or the next gap would be
        // measured from the wrong moment.
        ASSERT_TRUE(waitUntil(bothClosed));
    }
    // Once the server behaves, a room joined on the next socket starts the back-off over.
    peer_.greetRealtimeConnectionsWith({});
    // The gap has reached its ceiling of 30 s, so this much time is needed for the next attempt.
    clock_.advance(30'000);
    ASSERT_TRUE(alice.party->socket());
    run(alice.chat->ensureJoined(GroupChannel::trade));
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::trade).joined; }));
    // Opening a socket is not enough to reset the count, as the loop showed; a joined room does
    // it.
    ASSERT_TRUE(waitUntil([&] { return alice.party->reconnectAttempts() == 0; }));
    peer_.dropRealtimeConnections();
    ASSERT_TRUE(waitUntil([&] { return alice.party->socket() == nullptr; }));
    // One second is the first step of the back-off again, not the 30 s from before.
    clock_.advance(1000);
    EXPECT_TRUE(alice.party->socket());
}

TEST_F(ChatControllerTest, aDirectMessageOnTheSameSocketIsNotARoomLine) {
    join(alice, GroupChannel::global);
    // Uses the party's socket directly, past the chat controller, as another user of the same
    // connection would.
    const auto direct = run(bob.party->socket()->joinChannel(alice.session->userId(), nakama::ChannelType::directMessage,
                                                             true, false));
    ASSERT_TRUE(direct);
    ASSERT_TRUE(run(alice.party->socket()->joinChannel(bob.session->userId(), nakama::ChannelType::directMessage, true,
                                                       false)));
    ASSERT_TRUE(run(bob.party->socket()->sendChannelMessage(direct->id, QStringLiteral(R"({"message":"psst"})"))));
    settle();
    // The message came in on the socket that also serves the global room, so it must be filtered
    // out by channel and not by socket.
    for (GroupChannel room : social::kGroupChannels) EXPECT_TRUE(alice.room(room).messages.isEmpty());
}

TEST_F(ChatControllerTest, signingOutForgetsEverything) {
    join(alice, GroupChannel::global);
    ASSERT_EQ(send(alice, GroupChannel::global, QStringLiteral("hi")), true);
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::global).messages.size() == 1; }));
    // Leaves a blocked id in the state besides the room and its line, so that signing out has all
    // of them to clear.
    run(alice.chat->blockUser(bob.session->userId()));
    // The chat forgets its state first, and then the party gives up the socket.
    alice.chat->signOut();
    alice.party->signOut();
    EXPECT_EQ(alice.chatState(), social::ChatState::empty());
    EXPECT_EQ(alice.party->socket(), nullptr);
    // Lines that still arrive for the old socket are not kept.
    ASSERT_EQ(send(bob, GroupChannel::global, QStringLiteral("late")), std::optional<bool>(true));
    // Gives the late line time to arrive; the state must still equal the empty one afterwards.
    settle();
    EXPECT_EQ(alice.chatState(), social::ChatState::empty());
}

}  // namespace
