/*
 * Drives the group chat sheet through real mouse and key events and checks both what it shows and
 * what reaches the chat state and the test peer. Alice owns the sheet under test; bob is a second
 * user whose messages arrive in her rooms through the peer. Most steps follow one pattern: act,
 * wait until the state or the peer has changed, pump so the widgets catch up, then look at the
 * bubbles, dialogs or snack bar. Widgets are looked up by object name, so renaming one in the
 * interface breaks the lookups here. The last suite saves pictures of the same sheet in four
 * languages.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "features/group_chat/chat_bubble.h"
#include "features/group_chat/chat_dialogs.h"
#include "features/group_chat/group_chat_button.h"
#include "features/group_chat/group_chat_sheet.h"
#include "features/group_chat/group_chat_texts.h"
#include "features/group_chat/room_view.h"
#include "game_server/peer_wire.h"
#include "social_screen_fixture.h"
#include "ui/button.h"
#include "ui/text_field.h"

namespace {

using group_chat::GroupChatSheet;
using group_chat::MessageAction;
using social::GroupChannel;
using social_test::pump;
using social_test::run;
using social_test::settle;
using social_test::waitUntil;
namespace t = group_chat_texts;

/// The group chat sheet of alice over real widgets on a navigator, with bob on the other side.
class ChatSheetTest : public social_test::SocialScreenTest {
protected:
    void SetUp() override {
        SocialScreenTest::SetUp();
        attach(alice);
        attach(bob);
    }

    void open(l10n::Lang lang = l10n::Lang::En) {
        // The signed-in check is a closure that reads alice.session when called, so a test can
        // drop the session before opening and get the signed-out sheet.
        group_chat::GroupChatDeps deps{*alice.chat, [this] { return alice.session.has_value(); }, {},
                                       [this] { ++aiOpened; }};
        showing.emplace(GroupChatSheet::show(*navigator, lang, deps));
        pump();
    }

    // Null while no sheet is on the navigator, so tests that depend on the sheet being there have
    // to open it first.
    GroupChatSheet* sheet() const {
        return dynamic_cast<GroupChatSheet*>(navigator->findChild<QWidget*>(QStringLiteral("groupChatSheet")));
    }
    // Searches the whole tree under the navigator, so it also reaches dialogs and sheets shown
    // above the chat. Gives null when the name is absent or the widget is not a T, which tests use
    // to prove that an action is not offered.
    template <typename T = QWidget>
    T* find(const char* name) const {
        return navigator->findChild<T*>(QString::fromLatin1(name));
    }

    // Clicks the middle of one of five equally wide tabs, using the enum value as the position
    // from the left. With a bar 500 wide, w is 100 and tab 2 is clicked at x = 250. Adding or
    // reordering tabs means changing the divisor or the enum along with the bar.
    void chooseTab(GroupChatSheet::Tab tab) {
        auto* tabs = find("chatTabs");
        ASSERT_NE(tabs, nullptr);
        const int w = tabs->width() / 5;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(tab * w + w / 2, tabs->height() / 2));
        pump();
    }

    QString snack() const {
        QWidget* bar = navigator->currentSnackBar();
        return bar ? bar->accessibleName() : QString();
    }

    // Lists the room's bubbles in the order of the widget tree, which tests read as oldest to
    // newest. The check is isHidden rather than isVisible because isVisible also depends on the
    // ancestors, and bubbles on a page that is not showing would then be left out.
    QList<group_chat::ChatBubble*> bubbles(GroupChannel room) const {
        QList<group_chat::ChatBubble*> shown;
        for (QWidget* child : sheet()->roomView(room)->findChildren<QWidget*>()) {
            auto* bubble = dynamic_cast<group_chat::ChatBubble*>(child);
            if (bubble && !bubble->isHidden()) shown.append(bubble);
        }
        return shown;
    }

    group_chat::ChatBubble* bubbleWithText(GroupChannel room, const QString& text) const {
        for (auto* bubble : bubbles(room))
            if (bubble->line().text == text) return bubble;
        return nullptr;
    }

    // Clicks the centre of the bubble's body instead of the centre of the row, which a narrow body
    // may not cover. The body's geometry is relative to its parent, so the point is right as long
    // as the body is a direct child of the bubble.
    void tap(QWidget* bubble) {
        auto* body = bubble->findChild<QWidget*>(QStringLiteral("bubbleBody"));
        QTest::mouseClick(bubble, Qt::LeftButton, {}, body->geometry().center());
        pump();
    }

    void click(const char* name) {
        auto* widget = find(name);
        // Names the missing widget on failure. ASSERT leaves this helper but not the calling test,
        // so later steps still run.
        ASSERT_NE(widget, nullptr) << name;
        QTest::mouseClick(widget, Qt::LeftButton);
        pump();
    }

    /// Bob says something in a room alice has joined, and alice has it.
    void bobSays(GroupChannel room, const QString& text) {
        join(bob, room);
        ASSERT_EQ(send(bob, room, text), true);
        // Sending succeeds before alice has necessarily received the line, so the helper waits for
        // her copy. She must have joined the room beforehand, or the wait runs out.
        ASSERT_TRUE(waitUntil([&] { return alice.texts(room).contains(text); }));
        pump();
    }

    // Holds the task returned by show, so that it stays alive for the rest of the test instead of
    // ending with open().
    std::optional<QCoro::Task<>> showing;
    int aiOpened = 0;
};

TEST_F(ChatSheetTest, opensOnDirectMessagesAndTheTabsChooseRooms) {
    open();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->currentTab(), GroupChatSheet::direct);
    EXPECT_TRUE(alice.chatState().sheetOpen);
    EXPECT_FALSE(alice.room(GroupChannel::global).joined);  // not on a room tab

    chooseTab(GroupChatSheet::trade);
    EXPECT_EQ(alice.chatState().active, GroupChannel::trade);
    // Choosing the tab sets the active room at once, but joining needs an answer from the peer, so
    // the view is examined after the wait.
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::trade).joined; }));
    pump();
    EXPECT_TRUE(find("room_trade")->isVisible());
    auto* empty = sheet()->roomView(GroupChannel::trade)->findChild<QLabel*>(QStringLiteral("roomEmpty"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("No messages yet. Say hello!"));

    chooseTab(GroupChatSheet::ai);  // closes; the companion's sheet opens one frame later
    // Depth 1 means that the sheet's route is gone and just the page beneath it is left.
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(aiOpened, 1);
    ASSERT_TRUE(waitUntil([&] { return !alice.chatState().sheetOpen; }));
}

TEST_F(ChatSheetTest, withoutASessionTheTabsShowSignIn) {
    alice.session.reset();
    // Signing out hides the pages but keeps the tab bar. Korean is used so that the label is
    // checked against the translated text.
    open(l10n::Lang::Ko);
    EXPECT_TRUE(find("signInToChat")->isVisible());
    EXPECT_FALSE(find("chatPages")->isVisible());
    EXPECT_TRUE(find("chatTabs")->isVisible());
    EXPECT_EQ(find<QLabel>("signInToChat")->text(), t::kSignInToChat.in(l10n::Lang::Ko));
}

TEST(UnreadBadge, countsUpTo99) {
    // Zero gives an empty string rather than "0", which is why the badge test compares a cleared
    // badge with QString().
    EXPECT_EQ(t::unreadBadge(0), QString());
    EXPECT_EQ(t::unreadBadge(7), QStringLiteral("7"));
    EXPECT_EQ(t::unreadBadge(99), QStringLiteral("99"));
    EXPECT_EQ(t::unreadBadge(100), QStringLiteral("99+"));
    EXPECT_EQ(t::unreadBadge(250), QStringLiteral("99+"));
}

TEST_F(ChatSheetTest, theBadgeCountsTheRoomsAndOpeningClearsTheActiveOne) {
    int taps = 0;
    group_chat::GroupChatButton button(l10n::Lang::En, *alice.chat, 48, 24, [&] { ++taps; });
    join(alice, GroupChannel::global);
    join(alice, GroupChannel::trade);
    EXPECT_EQ(button.badge(), QString());
    for (int i = 0; i < 5; ++i) bobSays(GroupChannel::global, QStringLiteral("g%1").arg(i));
    bobSays(GroupChannel::trade, QStringLiteral("t1"));
    bobSays(GroupChannel::trade, QStringLiteral("t2"));
    // Five lines in global and two in trade add up to 7. Opening the sheet takes off global's
    // five, choosing trade takes off its two, and a later line in global counts as 1 because trade
    // is then active.
    EXPECT_EQ(button.badge(), QStringLiteral("7"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    open();  // the active room is global: its lines are read, trade's stay counted
    EXPECT_EQ(button.badge(), QStringLiteral("2"));
    chooseTab(GroupChatSheet::trade);
    EXPECT_EQ(button.badge(), QString());
    bobSays(GroupChannel::global, QStringLiteral("while on trade"));
    EXPECT_EQ(button.badge(), QStringLiteral("1"));
}

// History comes in pages of 30, so 70 lines load as 30, 60 and then 70. Bob sends them before
// alice joins, so she gets them by listing the history and not as live lines.
TEST_F(ChatSheetTest, scrollingNearTheTopLoadsOneOlderPageAndKeepsThePlace) {
    join(bob, GroupChannel::global);
    for (int i = 0; i < 70; ++i) ASSERT_EQ(send(bob, GroupChannel::global, QStringLiteral("line %1").arg(i)), true);
    open();
    chooseTab(GroupChatSheet::global);
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::global).messages.size() == 30; }));
    pump();
    EXPECT_EQ(bubbles(GroupChannel::global).size(), 30);
    auto* list = sheet()->roomView(GroupChannel::global)->list();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());  // starts at the newest line
    bar->setValue(0);
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::global).messages.size() == 60; }));
    pump();
    EXPECT_EQ(bubbles(GroupChannel::global).size(), 60);
    // Older lines are inserted above the reader, so the scroll value has to grow by their height.
    // Were it to stay at 0, the view would jump to older lines and still be inside the zone that
    // triggers loading.
    EXPECT_GT(bar->value(), group_chat::RoomView::kLoadOlderPx);  // the reader stays where they were
    bar->setValue(0);
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::global).messages.size() == 70; }));
    const auto listed = peer_.callsTo("ListChannelMessages").size();
    pump();
    // The bar reports a change only when its value differs, so it is moved to 1 first to make the
    // return to 0 count as a new scroll to the top.
    bar->setValue(1);
    bar->setValue(0);
    settle();
    EXPECT_EQ(peer_.callsTo("ListChannelMessages").size(), listed);  // the end of the history
}

// A burst into the open room: each live line adds its bubble and the oldest goes at the cap, while
// the bubbles already shown stay the same widgets.
TEST_F(ChatSheetTest, aBurstOfLiveLinesAddsBubblesWithoutRebuildingTheRoom) {
    join(alice, GroupChannel::global);
    open();
    chooseTab(GroupChatSheet::global);
    const std::string channelId = alice.room(GroupChannel::global).channelId->toStdString();
    // Builds a frame on the peer and pushes it straight to alice, with no second user sending. The
    // number i goes into the id, the text and both times, so each line is distinct and later than
    // the one before; i = 7 gives the content {"message":"b 7"}.
    const auto say = [&](int i) {
        const game_server_peer::PeerMessage message{channelId, "burst-" + std::to_string(i), 0, "someone", "someone",
                                                    R"({"message":"b )" + std::to_string(i) + R"("})",
                                                    1'000 + i, 1'000 + i};
        peer_.sendRawRealtimeFrame(game_server_peer::channelMessageFrame(message, {channelId, "virnak:global", {}, {}, {}}));
    };
    // Waits on the text of the newest line, because the number of lines stops changing once the
    // cap is reached.
    const auto lastShown = [&](int i) {
        const auto& lines = alice.room(GroupChannel::global).messages;
        return !lines.isEmpty() && lines.last().text == QStringLiteral("b %1").arg(i);
    };
    constexpr int kCap = social::ChatState::kLiveLineCap;
    for (int i = 0; i < kCap + 5; ++i) say(i);
    ASSERT_TRUE(waitUntil([&] { return lastShown(kCap + 4); }));
    pump();
    auto shown = bubbles(GroupChannel::global);
    ASSERT_EQ(shown.size(), kCap);
    EXPECT_EQ(shown.first()->line().text, QStringLiteral("b 5"));
    // Remembers one widget from the middle of the room. After the next line arrives, the same
    // pointer must still be found for this text, which shows that the bubble was kept and not
    // replaced.
    group_chat::ChatBubble* middle = bubbleWithText(GroupChannel::global, QStringLiteral("b 100"));
    ASSERT_NE(middle, nullptr);

    say(kCap + 5);
    ASSERT_TRUE(waitUntil([&] { return lastShown(kCap + 5); }));
    pump();
    shown = bubbles(GroupChannel::global);
    ASSERT_EQ(shown.size(), kCap);
    EXPECT_EQ(shown.first()->line().text, QStringLiteral("b 6"));
    EXPECT_EQ(shown.last()->line().text, QStringLiteral("b %1").arg(kCap + 5));
    EXPECT_EQ(bubbleWithText(GroupChannel::global, QStringLiteral("b 100")), middle);
}

struct ActionCase {
    const char* name;
    bool mine;
    bool deleted;
    // False leaves the message id empty; such a line offers no actions, whoever wrote it.
    bool hasId;
    QList<MessageAction> expected;
};

class ActionMatrix : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ActionMatrix, offersTheActionsOfTheLine) {
    social::ChatLine line;
    line.mine = GetParam().mine;
    line.deleted = GetParam().deleted;
    line.messageId = GetParam().hasId ? QStringLiteral("m") : QString();
    EXPECT_EQ(group_chat::messageActionsFor(line), GetParam().expected);
}

// Deleting takes the actions away from one's own line, but another user's deleted line can still
// be reported and its sender blocked. The case names become part of the test names, so they must
// be unique and contain only characters valid there.
INSTANTIATE_TEST_SUITE_P(
    Lines, ActionMatrix,
    ::testing::Values(ActionCase{"own", true, false, true, {MessageAction::edit, MessageAction::remove}},
                      ActionCase{"ownDeleted", true, true, true, {}},
                      ActionCase{"other", false, false, true, {MessageAction::report, MessageAction::block}},
                      ActionCase{"otherDeleted", false, true, true, {MessageAction::report, MessageAction::block}},
                      ActionCase{"reportedBubble", false, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatSheetTest, theActionsOfOwnLinesEditAndDelete) {
    open();
    chooseTab(GroupChatSheet::global);
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::global).joined; }));
    ASSERT_EQ(send(alice, GroupChannel::global, QStringLiteral("typo")), true);
    ASSERT_TRUE(waitUntil([&] { return alice.texts(GroupChannel::global) == QStringList{"typo"}; }));
    pump();

    tap(bubbleWithText(GroupChannel::global, QStringLiteral("typo")));
    EXPECT_NE(find("actionEdit"), nullptr);
    EXPECT_NE(find("actionDelete"), nullptr);
    EXPECT_EQ(find("actionReport"), nullptr);
    click("actionEdit");
    auto* field = find<ui::TextField>("editField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("typo"));
    EXPECT_EQ(field->maxLength(), 200);
    field->setText(QStringLiteral("fixed"));
    click("editSave");
    ASSERT_TRUE(waitUntil([&] { return alice.texts(GroupChannel::global) == QStringList{"fixed"}; }));

    // An empty edit is refused by the controller and said so.
    pump();
    tap(bubbleWithText(GroupChannel::global, QStringLiteral("fixed")));
    click("actionEdit");
    find<ui::TextField>("editField")->clear();
    click("editSave");
    // The snack bar appears through the widgets, not the chat state, so each round of the wait
    // pumps before reading it.
    ASSERT_TRUE(waitUntil([&] { pump(); return snack() == QStringLiteral("Couldn't edit the message."); }));

    tap(bubbleWithText(GroupChannel::global, QStringLiteral("fixed")));
    click("actionDelete");
    click("deleteCancel");
    // Cancelling must leave the line as it was, so the same bubble can be tapped again for the
    // confirmed deletion.
    EXPECT_FALSE(alice.room(GroupChannel::global).messages[0].deleted);
    tap(bubbleWithText(GroupChannel::global, QStringLiteral("fixed")));
    click("actionDelete");
    click("deleteConfirm");
    // A deleted line stays in the list with its flag set, which is why index 0 is still valid here
    // and a bubble remains to show the placeholder text.
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::global).messages[0].deleted; }));
    pump();
    auto* deleted = bubbles(GroupChannel::global).first();
    EXPECT_EQ(deleted->findChild<QLabel*>(QStringLiteral("lineText"))->text(), QStringLiteral("Deleted message"));
    tap(deleted);  // one's own deleted line offers nothing
    EXPECT_EQ(find("messageActions"), nullptr);
}

TEST_F(ChatSheetTest, theActionsOfOthersLinesReportAndBlock) {
    open();
    chooseTab(GroupChatSheet::global);
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::global).joined; }));
    bobSays(GroupChannel::global, QStringLiteral("buy gold"));
    // Saved now because blocking removes bob's lines, and the name is needed later for the
    // "Blocked" message.
    const QString name = alice.room(GroupChannel::global).messages[0].senderName;

    tap(bubbleWithText(GroupChannel::global, QStringLiteral("buy gold")));
    EXPECT_EQ(find("actionEdit"), nullptr);
    click("actionReport");
    click("reason_spam");
    ASSERT_TRUE(waitUntil([&] { pump(); return snack() == QStringLiteral("Reported. Thank you."); }));
    ASSERT_EQ(peer_.reports().size(), 1u);
    EXPECT_NE(peer_.reports()[0].find("\"reason\":\"spam\""), std::string::npos);
    // snack() reads whichever bar is current, so the old one is cleared before the next result is
    // awaited.
    navigator->clearSnackBars();

    // A refused block is reported as failed and rolled back.
    peer_.inject("BlockFriends", game_server_peer::InjectedFailure::status(13));
    tap(bubbleWithText(GroupChannel::global, QStringLiteral("buy gold")));
    click("actionBlock");
    ASSERT_TRUE(waitUntil([&] { pump(); return snack() == QStringLiteral("Couldn't block the user."); }));
    EXPECT_FALSE(alice.chatState().blockedUserIds.contains(bob.session->userId()));
    navigator->clearSnackBars();

    bobSays(GroupChannel::global, QStringLiteral("buy more gold"));
    tap(bubbleWithText(GroupChannel::global, QStringLiteral("buy more gold")));
    click("actionBlock");
    ASSERT_TRUE(waitUntil([&] { pump(); return snack() == QStringLiteral("Blocked ") + name; }));
    // The room held lines from bob alone, so blocking him empties it.
    EXPECT_TRUE(bubbles(GroupChannel::global).isEmpty());

    // The blocked-users sheet lists bob; "Unblock" takes him off.
    click("blockedUsersButton");
    // Each row in the blocked list is named after the user's id. The list arrives after the sheet
    // opens, so the lookup is repeated until the row exists.
    ASSERT_TRUE(waitUntil([&] { pump(); return find(("blocked_" + bob.session->userId().toStdString()).c_str()); }));
    click("unblock");
    ASSERT_TRUE(waitUntil([&] {
        pump();
        auto* status = find<QLabel>("blockedStatus");
        return status && status->text() == QStringLiteral("No blocked users.");
    }));
    // Asks the peer as well, since an empty list on screen would not prove that the block was
    // lifted there.
    EXPECT_TRUE(peer_.blockedBy(userId(alice)).empty());
}

TEST_F(ChatSheetTest, theInputTakes200CharactersAndSendsThem) {
    open();
    chooseTab(GroupChatSheet::trade);
    join(bob, GroupChannel::trade);
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::trade).joined; }));
    auto* field = sheet()->roomView(GroupChannel::trade)->field();
    auto* sendButton = sheet()->roomView(GroupChannel::trade)->findChild<QWidget*>(QStringLiteral("sendButton"));
    // The field is a pill: its corner shows the sheet behind it, its top edge the field's own fill.
    const QImage picture =
        field->window()->grab(QRect(field->mapTo(field->window(), QPoint(0, 0)), field->size())).toImage();
    EXPECT_NE(picture.pixel(1, 1), picture.pixel(picture.width() / 2, 1));
    // Types 50 characters too many; the field keeps the first 200, and bob must receive exactly
    // those.
    QTest::keyClicks(field, QString(250, u'a'));
    EXPECT_EQ(field->text().size(), 200);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return bob.texts(GroupChannel::trade) == QStringList{QString(200, u'a')}; }));
    pump();
    EXPECT_TRUE(field->text().isEmpty());

    // A second send within 1.5 s keeps its text without a message.
    field->setText(QStringLiteral("too soon"));
    QTest::mouseClick(sendButton, Qt::LeftButton);
    // The expected result is that nothing changes, so there is no condition to wait for. Settling
    // gives a message or a cleared field time to appear if one were coming.
    settle();
    pump();
    EXPECT_EQ(field->text(), QStringLiteral("too soon"));
    EXPECT_EQ(snack(), QString());

    // A refused send keeps the text and says so.
    clock_.advance(1500);
    alice.guest = true;
    QTest::mouseClick(sendButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { pump(); return snack() == QStringLiteral("Couldn't send the message."); }));
    EXPECT_EQ(field->text(), QStringLiteral("too soon"));
}

TEST_F(ChatSheetTest, aBubbleFitsItsTextAndALongLineWrapsInsideTheSheet) {
    const QString shortText = QStringLiteral("see you at the gate");
    // Trimmed because sent text loses its trailing space, and bobSays waits for an exact match.
    // Five repeats of 34 characters make 169 after trimming, long enough to wrap yet under the
    // limit of 200.
    const QString longText = QStringLiteral("a long line of words that goes on ").repeated(5).trimmed();
    join(alice, GroupChannel::global);
    bobSays(GroupChannel::global, shortText);
    bobSays(GroupChannel::global, longText);
    open();
    chooseTab(GroupChatSheet::global);
    pump();
    for (const QString& text : {shortText, longText}) {
        SCOPED_TRACE(text.toStdString());
        auto* bubble = bubbleWithText(GroupChannel::global, text);
        ASSERT_NE(bubble, nullptr);
        auto* body = bubble->findChild<QWidget*>(QStringLiteral("bubbleBody"));
        auto* label = bubble->findChild<QLabel*>(QStringLiteral("lineText"));
        // The whole bubble is inside its row, and the row inside the list.
        EXPECT_LE(body->geometry().right(), bubble->width() - 1);
        EXPECT_LE(bubble->width(), sheet()->roomView(GroupChannel::global)->width());
        // Every line of the text has room.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        // At the largest widget width the text takes a single line, so needing more height at the
        // real width means that it wraps.
        const bool wraps = label->heightForWidth(label->width()) > label->heightForWidth(QWIDGETSIZE_MAX);
        EXPECT_EQ(wraps, text == longText);
    }
}

/// Pictures of the sheet in each display language, written to the build tree to be looked at.
class ChatSheetScreenshots : public ChatSheetTest, public ::testing::WithParamInterface<l10n::Lang> {
protected:
    // Adds the language code to the name, so the four runs write separate pictures instead of
    // replacing each other's. The folder is created if it is not there yet.
    void save(const QString& name) {
        const QDir dir(QStringLiteral(VIRNAK_SOCIAL_SCREENSHOT_DIR));
        QDir().mkpath(dir.path());
        const QImage image = navigator->grab().toImage();
        EXPECT_TRUE(image.save(dir.filePath(name + QStringLiteral("_") + l10n::langCode(GetParam()) + ".png")));
    }
};

TEST_P(ChatSheetScreenshots, ofTheSheetAndItsDialogs) {
    alice.level = 7;
    bob.level = 23;
    join(alice, GroupChannel::global);
    bobSays(GroupChannel::global, QStringLiteral("안녕하세요! Anyone up for the scrap yard? 😀"));
    ASSERT_EQ(send(alice, GroupChannel::global, QStringLiteral("On my way — give me two minutes.")), true);
    bobSays(GroupChannel::global, QStringLiteral("great, party forming near the gate"));
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::global).messages.size() == 3; }));
    const QString deletedId = alice.room(GroupChannel::global).messages[1].messageId;
    ASSERT_EQ(send(alice, GroupChannel::global, QStringLiteral("oops")), true);
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::global).messages.size() == 4; }));
    // The fourth line is deleted before the sheet opens, so the first picture also shows how a
    // deleted line looks.
    ASSERT_TRUE(run(alice.chat->deleteMessage(GroupChannel::global, alice.room(GroupChannel::global).messages[3].messageId)));
    (void)deletedId;

    open(GetParam());
    chooseTab(GroupChatSheet::global);
    pump();
    save(QStringLiteral("chat_global"));
    chooseTab(GroupChatSheet::trade);
    ASSERT_TRUE(waitUntil([&] { return alice.room(GroupChannel::trade).joined; }));
    pump();
    save(QStringLiteral("chat_trade_empty"));
    chooseTab(GroupChatSheet::global);
    tap(bubbleWithText(GroupChannel::global, QStringLiteral("great, party forming near the gate")));
    save(QStringLiteral("chat_actions"));
    click("actionReport");
    save(QStringLiteral("chat_report_reason"));
    // Closes the reason dialog without choosing, so no report is sent and the sheet is free for
    // the next tap.
    navigator->pop();
    pump();
    // Index 1 is alice's reply, between bob's two lines; being her own, it offers the edit and
    // delete actions used below.
    tap(bubbles(GroupChannel::global)[1]);
    click("actionDelete");
    save(QStringLiteral("chat_delete_dialog"));
    click("deleteCancel");
    tap(bubbles(GroupChannel::global)[1]);
    click("actionEdit");
    save(QStringLiteral("chat_edit_dialog"));
    click("editCancel");
    click("blockedUsersButton");
    // Nobody is blocked in this test, so no row will turn up to wait for; settling lets the list
    // finish loading before the picture.
    settle();
    pump();
    save(QStringLiteral("chat_blocked_empty"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ChatSheetScreenshots,
                         ::testing::Values(l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh),
                         [](const auto& info) { return l10n::langCode(info.param).toStdString(); });

}  // namespace
