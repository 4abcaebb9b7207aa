#include <gtest/gtest.h>

#include "state/chat_state.h"

namespace {

using social::ChatLine;
using social::ChatState;
using social::GroupChannel;

ChatLine line(const QString& id, std::int64_t timeMs, const QString& sender = QStringLiteral("other"),
              const QString& text = QStringLiteral("t")) {
    ChatLine l;
    l.channel = GroupChannel::global;
    l.messageId = id;
    l.timeMs = timeMs;
    l.senderId = sender;
    l.text = text;
    return l;
}

QStringList ids(const ChatState& state, GroupChannel room = GroupChannel::global) {
    QStringList list;
    for (const ChatLine& l : state.channelOf(room).messages) list.append(l.messageId);
    return list;
}

TEST(ChatState, anEditOfAHeldMessageReplacesItInPlaceWithoutRaisingUnread) {
    ChatState state = ChatState::empty().withIncoming(GroupChannel::global, line("a", 1)).withIncoming(
        GroupChannel::global, line("b", 2));
    ASSERT_EQ(state.channelOf(GroupChannel::global).unread, 2);
    ChatLine edit = line("a", 1, "other", "");
    edit.deleted = true;
    state = state.withIncoming(GroupChannel::global, edit);
    EXPECT_EQ(ids(state), (QStringList{"a", "b"}));
    EXPECT_TRUE(state.channelOf(GroupChannel::global).messages[0].deleted);
    EXPECT_EQ(state.channelOf(GroupChannel::global).unread, 2);
}

TEST(ChatState, liveLinesKeepTheLast200) {
    ChatState state = ChatState::empty().withSheetOpen(true);
    for (int i = 0; i < 201; ++i) state = state.withIncoming(GroupChannel::global, line(QString::number(i), i));
    ASSERT_EQ(state.channelOf(GroupChannel::global).messages.size(), 200);
    EXPECT_EQ(state.channelOf(GroupChannel::global).messages.first().messageId, QStringLiteral("1"));
    EXPECT_EQ(state.channelOf(GroupChannel::global).unread, 0);  // open on the active room
}

// A burst of live lines into a full room: each new state keeps the held lines where the state before
// it had them, so a line costs the line, not a copy of the room (a few copies to let old lines go
// are allowed).
TEST(ChatState, aLiveLineIntoAFullRoomLeavesTheHeldLinesInPlace) {
    ChatState state = ChatState::empty();
    for (int i = 0; i < ChatState::kLiveLineCap; ++i)
        state = state.withIncoming(GroupChannel::global, line(QString::number(i), i));
    constexpr int kBurst = 1000;
    int copies = 0;
    for (int i = 0; i < kBurst; ++i) {
        const ChatState before = state;
        state = state.withIncoming(GroupChannel::global, line(QStringLiteral("n%1").arg(i), 1000 + i));
        const auto& then = before.channelOf(GroupChannel::global).messages;
        const auto& now = state.channelOf(GroupChannel::global).messages;
        ASSERT_EQ(now.size(), ChatState::kLiveLineCap);
        ASSERT_EQ(now[0].messageId, then[1].messageId);
        ASSERT_EQ(then.last().messageId, i == 0 ? QStringLiteral("199") : QStringLiteral("n%1").arg(i - 1))
            << "the state before is unchanged";
        if (&now[0] != &then[1]) ++copies;
    }
    EXPECT_LE(copies, kBurst / 50);
}

// States are values: two lines added to the same state give two rooms that do not see each other's
// line, and an edit or a block in one leaves the other as it was.
TEST(ChatState, roomsDerivedFromOneStateStayApart) {
    ChatState base = ChatState::empty();
    for (int i = 0; i < 5; ++i) base = base.withIncoming(GroupChannel::global, line(QString::number(i), i));
    const ChatState a = base.withIncoming(GroupChannel::global, line("a", 10));
    const ChatState b = base.withIncoming(GroupChannel::global, line("b", 10, "pest"));
    EXPECT_EQ(ids(base), (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(ids(a), (QStringList{"0", "1", "2", "3", "4", "a"}));
    EXPECT_EQ(ids(b), (QStringList{"0", "1", "2", "3", "4", "b"}));
    // "b" is held by b only: in a it is a new line, in b an edit in place.
    const ChatLine edit = line("b", 10, "pest", "edited");
    EXPECT_EQ(ids(a.withIncoming(GroupChannel::global, edit)), (QStringList{"0", "1", "2", "3", "4", "a", "b"}));
    const ChatState edited = b.withIncoming(GroupChannel::global, edit);
    EXPECT_EQ(edited.channelOf(GroupChannel::global).messages.last().text, QStringLiteral("edited"));
    EXPECT_EQ(b.channelOf(GroupChannel::global).messages.last().text, QStringLiteral("t"));
    EXPECT_EQ(ids(b.withBlockedAdded(QStringLiteral("pest"))), (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(ids(b), (QStringList{"0", "1", "2", "3", "4", "b"}));
    // Equal lines make equal states however they came about; a listener is told only of a change.
    EXPECT_EQ(a, base.withIncoming(GroupChannel::global, line("a", 10)));
    EXPECT_NE(a, b);
    EXPECT_EQ(b.withIncoming(GroupChannel::global, line("b", 10, "pest")), b);
}

// A later state let message "0" go at the cap and then got it again as a new line: the earlier
// state, which still holds its "0", edits that one in place.
TEST(ChatState, anEarlierStateEditsTheLineItHoldsThoughALaterOneAddedItAgain) {
    ChatState full = ChatState::empty();
    for (int i = 0; i < ChatState::kLiveLineCap; ++i)
        full = full.withIncoming(GroupChannel::global, line(QString::number(i), i));
    const ChatState later = full.withIncoming(GroupChannel::global, line("200", 200))
                                .withIncoming(GroupChannel::global, line("0", 201));
    EXPECT_EQ(ids(later).first(), QStringLiteral("2"));
    EXPECT_EQ(ids(later).last(), QStringLiteral("0"));
    const ChatState edited = full.withIncoming(GroupChannel::global, line("0", 0, "other", "edited"));
    ASSERT_EQ(ids(edited), ids(full));
    EXPECT_EQ(edited.channelOf(GroupChannel::global).messages.first().text, QStringLiteral("edited"));
    EXPECT_EQ(later.channelOf(GroupChannel::global).messages.last().text, QStringLiteral("t"));
}

TEST(ChatState, unreadCountsOnlyRoomsOutOfView) {
    // Open, active global: global lines are read, trade lines count.
    ChatState state = ChatState::empty().withSheetOpen(true);
    state = state.withIncoming(GroupChannel::global, line("g", 1)).withIncoming(GroupChannel::trade, line("t", 2));
    EXPECT_EQ(state.channelOf(GroupChannel::global).unread, 0);
    EXPECT_EQ(state.channelOf(GroupChannel::trade).unread, 1);
    EXPECT_EQ(state.totalUnread(), 1);
    state = state.withActive(GroupChannel::trade);
    EXPECT_EQ(state.totalUnread(), 0);
    // Closed: everything counts; opening clears only the active room.
    state = state.withSheetOpen(false).withIncoming(GroupChannel::trade, line("t2", 3)).withIncoming(
        GroupChannel::lfp, line("l", 4));
    EXPECT_EQ(state.totalUnread(), 2);
    state = state.withSheetOpen(true);
    EXPECT_EQ(state.channelOf(GroupChannel::trade).unread, 0);
    EXPECT_EQ(state.channelOf(GroupChannel::lfp).unread, 1);
}

TEST(ChatState, historyMergesWithoutDuplicatesInTimeThenIdOrder) {
    ChatState state = ChatState::empty().withIncoming(GroupChannel::global, line("m5", 50));
    state = state.withHistory(GroupChannel::global, {line("m5", 50), line("b", 10), line("a", 10), line("c", 5)},
                              QStringLiteral("next"));
    EXPECT_EQ(ids(state), (QStringList{"c", "a", "b", "m5"}));
    EXPECT_EQ(state.channelOf(GroupChannel::global).cursor, QStringLiteral("next"));
    state = state.withHistory(GroupChannel::global, {line("a", 10), line("z", 1)}, QString());
    EXPECT_EQ(ids(state), (QStringList{"z", "c", "a", "b", "m5"}));
}

TEST(ChatState, blockingDropsTheSendersLinesEverywhereAndKeepsThemOut) {
    ChatState state = ChatState::empty()
                          .withIncoming(GroupChannel::global, line("1", 1, "spammer"))
                          .withIncoming(GroupChannel::trade, line("2", 2, "spammer"))
                          .withIncoming(GroupChannel::trade, line("3", 3, "friend"));
    state = state.withBlockedAdded(QStringLiteral("spammer"));
    EXPECT_TRUE(ids(state).isEmpty());
    EXPECT_EQ(ids(state, GroupChannel::trade), (QStringList{"3"}));
    state = state.withIncoming(GroupChannel::global, line("4", 4, "spammer"))
                .withHistory(GroupChannel::global, {line("1", 1, "spammer")}, QString());
    EXPECT_TRUE(ids(state).isEmpty());
    // Unblocking brings nothing back by itself; the next history load does.
    state = state.withBlockedRemoved(QStringLiteral("spammer"));
    EXPECT_TRUE(ids(state).isEmpty());
    state = state.withHistory(GroupChannel::global, {line("1", 1, "spammer")}, QString());
    EXPECT_EQ(ids(state), (QStringList{"1"}));
}

TEST(ChatState, findsTheRoomOfAChannelId) {
    const ChatState state = ChatState::empty().withChannelJoined(GroupChannel::lfp, QStringLiteral("2...virnak:lfp"));
    EXPECT_EQ(state.channelForId(QStringLiteral("2...virnak:lfp")), GroupChannel::lfp);
    EXPECT_EQ(state.channelForId(QStringLiteral("4.a.b.")), std::nullopt);
    EXPECT_TRUE(state.channelOf(GroupChannel::lfp).joined);
}

}  // namespace
