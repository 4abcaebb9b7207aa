/*
 * Drives the direct-message, board and blocked-users screens as a player would, with real widgets
 * in a shown navigator and a real peer behind them. Data is first written through repositories or
 * by bob's conversation, then a screen is opened, and `waitUntil` with `pump` turns the loop until
 * widgets found by object name reach the expected state. Replies are held, refused or released
 * through `peer_` to catch the states in between. Tasks of opened screens are kept in `showing`,
 * and each loop over cases closes its screens before the next one. The last suite saves pictures
 * in four languages.
 */
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "features/board/board_post_view.h"
#include "features/board/board_sheet.h"
#include "features/board/board_write_view.h"
#include "features/dm/dm_chat_view.h"
#include "features/dm/dm_thread_list.h"
#include "features/group_chat/chat_dialogs.h"
#include "features/group_chat/group_chat_sheet.h"
#include "social_screen_fixture.h"
#include "ui/button.h"
#include "ui/text_field.h"
#include "ui/progress_ring.h"

namespace {

using social_test::pump;
using social_test::run;
using social_test::settle;
using social_test::waitUntil;

/// The direct-message and board screens of alice over real widgets, with bob on the other side.
class SocialScreensTest : public social_test::SocialScreenTest {
protected:
    // The base must run first: it signs both players in and builds the navigator. Each player then
    // gets a character through the server, since the tests show them under the names Alicia and
    // Bobby. An ASSERT in here ends only this function.
    void SetUp() override {
        SocialScreenTest::SetUp();
        for (const auto& [player, name] :
             std::initializer_list<std::pair<social_test::Player*, const char*>>{{&alice, "Alicia"}, {&bob, "Bobby"}}) {
            const auto made = run(client_->rpc(*player->session, QStringLiteral("character_create"),
                                               QStringLiteral(R"({"name":"%1","gender":"female"})").arg(QLatin1String(name))));
            ASSERT_TRUE(made);
        }
    }

    // Builds what a conversation needs for either player. The lambdas hold `me` by reference and
    // read its session at each call, so the player must outlive the conversation, and a session
    // that changes is seen at once.
    social::DmConversation::Deps dmDeps(social_test::Player& me, const QString& name) {
        return {*me.party,
                *client_,
                [&me] { return me.session; },
                []() -> QCoro::Task<bool> { co_return false; },
                [this, &me]() -> std::optional<social::DmRepository> {
                    // Without a session there is no repository, and the screen gets an empty
                    // optional instead of one that would dereference nothing.
                    if (!me.session) return std::nullopt;
                    return social::DmRepository(*client_, *me.session);
                },
                {},
                [name] { return name; },
                clock_};
    }

    // The board counterpart of `dmDeps`, with the session again read at each call. Signed out, it
    // gives no repository and an empty user id. The display name is Alicia for whichever player is
    // passed.
    board::BoardDeps boardDeps(social_test::Player& me) {
        return {[this, &me]() -> std::optional<social::BoardRepository> {
                    if (!me.session) return std::nullopt;
                    return social::BoardRepository(*client_, *me.session);
                },
                [&me] { return me.session ? me.session->userId() : QString(); },
                [&me] { return me.guest; },
                [] { return QStringLiteral("Alicia"); }};
    }

    /// Bob writes `count` direct messages to alice.
    void bobWrites(int count, const QString& prefix = QStringLiteral("msg ")) {
        // A new conversation is made for each call and started before it sends. The index is
        // appended to the prefix, so `bobWrites(3)` sends "msg 0", "msg 1" and "msg 2", and a call
        // with a count of 1 still adds "0". Tests therefore compare the start of a text.
        social::DmConversation writer(alice.session->userId(), QStringLiteral("Alicia"), dmDeps(bob, QStringLiteral("Bobby")));
        run(writer.start());
        for (int i = 0; i < count; ++i) ASSERT_TRUE(run(writer.send(prefix + QString::number(i))));
    }

    template <typename T = QWidget>
    T* find(const QString& name) const {
        // Gives the first widget of that name even when it is hidden. Where a covered page or a
        // replaced widget may carry the same name, use `visible` instead.
        return navigator->findChild<T*>(name);
    }
    template <typename T = QWidget>
    T* visible(const QString& name) const {
        // Skips hidden widgets of the same name, so a null result means that none is on screen.
        // The tests wait on that null to see a screen or a ring go away.
        for (T* widget : navigator->findChildren<T*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }

    // The pump after the press lets the work it started reach the widgets before the caller looks.
    // The null check ends only this helper: the calling test goes on with a recorded failure.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        pump();
    }

    void save(const QString& name, l10n::Lang lang) {
        const QDir dir(QStringLiteral(VIRNAK_SOCIAL_SCREENSHOT_DIR));
        QDir().mkpath(dir.path());
        // The language code is part of the file name, so the runs for the four languages do not
        // overwrite each other.
        EXPECT_TRUE(navigator->grab().toImage().save(dir.filePath(name + QStringLiteral("_") + l10n::langCode(lang) + ".png")));
    }

    // Tasks of screens opened without waiting for them to close. They are kept for the rest of the
    // test and destroyed with the fixture, after TearDown has removed the navigator.
    std::vector<QCoro::Task<>> showing;
};

TEST(ThreadRows, avatarTimeAndBadge) {
    EXPECT_EQ(dm::avatarLetter(QString()), QStringLiteral("?"));
    EXPECT_EQ(dm::avatarLetter(QStringLiteral("Mira")), QStringLiteral("M"));
    // The avatar takes the first character as a reader sees it, not the first UTF-16 unit. This
    // emoji is two units, and the next name starts with an "e" and a combining accent; cutting
    // either after one unit would show a broken or different letter.
    EXPECT_EQ(dm::avatarLetter(QStringLiteral("😀bc")), QStringLiteral("😀"));
    EXPECT_EQ(dm::avatarLetter(QStringLiteral("e\u0301x")), QStringLiteral("e\u0301"));
    EXPECT_EQ(dm::threadTime(0), QString());
    // The expected value is built from a local date and time, so the check holds in any time zone.
    // A time of 0 means no time and gives no text.
    EXPECT_EQ(dm::threadTime(QDateTime(QDate(2025, 3, 7), QTime(9, 5)).toMSecsSinceEpoch()), QStringLiteral("03.07 09:05"));
    EXPECT_EQ(dm::threadBadge(0), QString());
    EXPECT_EQ(dm::threadBadge(-2), QString());
    EXPECT_EQ(dm::threadBadge(99), QStringLiteral("99"));
    // The count is shown as it is up to 99 and capped from 100 on. Zero and negative counts give
    // an empty text, so no badge has anything to show.
    EXPECT_EQ(dm::threadBadge(100), QStringLiteral("99+"));
}

TEST_F(SocialScreensTest, theThreadListShowsTheNewMessageWithItsBadgeAndOpensTheConversation) {
    bobWrites(3);
    int opened = 0;
    // The third dependency is what a press on a row starts. Here it only counts and ends at once,
    // so the list takes the conversation as closed straight away.
    dm::DmListDeps deps{[this]() -> std::optional<social::DmRepository> { return social::DmRepository(*client_, *alice.session); },
                        [] { return false; },
                        [&opened](QString, QString) -> QCoro::Task<> {
                            ++opened;
                            co_return;
                        }};
    auto* list = new dm::DmThreadList(dm::DmThreadList::Form::tab, l10n::Lang::En, deps);
    navigator->push({}, list);
    pump();
    // The end of loading and the building of the rows are separate steps: the wait covers the
    // first, the pump after it the second.
    ASSERT_TRUE(waitUntil([&] { return !list->loading(); }));
    pump();
    ASSERT_EQ(list->threads().size(), 1);
    auto* row = find(QStringLiteral("thread_") + bob.session->userId());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("unreadBadge"))->text(), QStringLiteral("3"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("peerName"))->text(), QStringLiteral("Bobby"));
    // Of "msg 0" to "msg 2" the row shows the last one sent, while the badge counts all three.
    EXPECT_TRUE(row->findChild<QLabel*>(QStringLiteral("lastMessage"))->text().startsWith(QStringLiteral("msg 2")));
    QTest::mouseClick(row, Qt::LeftButton);
    // The list may load again once the opened conversation ends, so the test leaves only when that
    // load is over too.
    ASSERT_TRUE(waitUntil([&] { pump(); return opened == 1 && !list->loading(); }));
}

/// A line that comes live into the open conversation is read: back on the list, its thread shows no
/// unread count.
TEST_F(SocialScreensTest, aLineReadLiveInTheOpenConversationIsNotLeftUnread) {
    bobWrites(1, QStringLiteral("before "));
    dm::DmListDeps deps{[this]() -> std::optional<social::DmRepository> { return social::DmRepository(*client_, *alice.session); },
                        [] { return false; },
                        [this](QString peerId, QString peerName) {
                            // The real conversation is opened here, and its task ends when the
                            // page is popped. The list waits for that task before it loads again,
                            // which is the path this test is about.
                            return dm::DmChatView::show(*navigator, l10n::Lang::En, dmDeps(alice, QStringLiteral("Alicia")),
                                                        peerId, peerName);
                        }};
    auto* list = new dm::DmThreadList(dm::DmThreadList::Form::tab, l10n::Lang::En, deps);
    navigator->push({}, list);
    ASSERT_TRUE(waitUntil([&] { pump(); return !list->loading() && list->threads().size() == 1; }));
    QTest::mouseClick(visible(QStringLiteral("thread_") + bob.session->userId()), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { pump(); return visible(QStringLiteral("dmTheirs")) != nullptr; })) << "the conversation is open";
    // The bubbles are counted rather than read: the line sent before is already among them, so the
    // live one shows only as a rise in the count.
    const int shownBefore = int(navigator->findChildren<QWidget*>(QStringLiteral("dmTheirs")).size());
    bobWrites(1, QStringLiteral("live "));
    ASSERT_TRUE(waitUntil([&] { pump(); return int(navigator->findChildren<QWidget*>(QStringLiteral("dmTheirs")).size()) > shownBefore; }))
        << "the line comes live";
    navigator->pop();
    // The list held "before 0" when the conversation was opened. A last message that starts with
    // "live" therefore proves a fresh load, and only then does the unread count say anything.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !list->loading() && list->threads().size() == 1 && list->threads()[0].lastMessage.startsWith(QStringLiteral("live"));
    })) << "the list is loaded again after the conversation";
    EXPECT_EQ(list->threads()[0].unread, 0);
    QWidget* row = visible(QStringLiteral("thread_") + bob.session->userId());
    ASSERT_NE(row, nullptr);
    const QLabel* badge = row->findChild<QLabel*>(QStringLiteral("unreadBadge"));
    // Either form will do: a row built without a badge, or one whose badge is hidden.
    EXPECT_TRUE(badge == nullptr || !badge->isVisible()) << "no unread badge";
}

TEST_F(SocialScreensTest, theThreadListSpinsWhileLoadingAndReloadsOnAPullFromItsTop) {
    bobWrites(1);
    dm::DmListDeps deps{[this]() -> std::optional<social::DmRepository> { return social::DmRepository(*client_, *alice.session); },
                        [] { return false; },
                        [](QString, QString) -> QCoro::Task<> { co_return; }};
    auto* list = new dm::DmThreadList(dm::DmThreadList::Form::page, l10n::Lang::En, deps);
    navigator->push({}, list);
    const auto spinning = [&] {
        auto* box = find(QStringLiteral("dmThreadsLoading"));
        auto* ring = box ? box->findChild<ui::ProgressRing*>() : nullptr;
        // A widget added to a shown list appears on the next turn of the loop; the ring is there now.
        return ring != nullptr && !ring->isHidden();
    };
    // Checked without a turn of the loop: the list counts as loading from the moment it is pushed,
    // so no empty frame comes before the ring.
    ASSERT_TRUE(list->loading());
    EXPECT_TRUE(spinning()) << "a ring, not a static glyph, until the first load ends";
    ASSERT_TRUE(waitUntil([&] { return !list->loading(); }));
    pump();
    ASSERT_EQ(list->threads().size(), 1);
    // A pull down from the top of the list asks for the list again.
    QWidget* viewport = list->findChild<QScrollArea*>()->viewport();
    // The drag runs from y 10 to y 120, 110 pixels down, while the list stands at its top. The
    // move event is built by hand so that it states plainly that the left button is held, which is
    // what makes it a drag.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 120), viewport->mapToGlobal(QPointF(200, 120)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 120));
    // The refresh starts within the release itself, so the state is read before the loop turns and
    // before a reply could end it.
    EXPECT_TRUE(list->loading());
    EXPECT_TRUE(spinning()) << "the whole list is replaced by the ring during the refresh";
    ASSERT_TRUE(waitUntil([&] { return !list->loading(); }));
    EXPECT_EQ(list->threads().size(), 1);
}

/// A pull down from the top of a thread list's viewport.
void pullDown(QWidget* viewport) {
    // The same 110-pixel drag as in the test above. The loop is not turned afterwards, so the
    // caller can still see whether a load has just begun.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 120), viewport->mapToGlobal(QPointF(200, 120)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 120));
}

TEST_F(SocialScreensTest, aThreadListWithoutRowsOffersNoPullToRefresh) {
    dm::DmListDeps deps{[this]() -> std::optional<social::DmRepository> { return social::DmRepository(*client_, *alice.session); },
                        [] { return false; },
                        [](QString, QString) -> QCoro::Task<> { co_return; }};
    // `reply` is what the server does to the load, with an empty optional for a normal answer, and
    // `shown` names the widget that must stand in place of the rows. Bob writes nothing in this
    // test, so a normal answer holds no threads.
    struct Case {
        const char* name;
        std::optional<game_server_peer::InjectedFailure> reply;
        const char* shown;
    };
    const Case cases[] = {
        {"a failed load keeps its error", game_server_peer::InjectedFailure::refusal("thread list broke"), "dmThreadsError"},
        {"no threads", std::nullopt, "dmThreadsEmpty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The injection has to come before the list is made, because the list asks the server as
        // soon as it is pushed.
        if (c.reply) peer_.inject("dm_thread_list", *c.reply);
        auto* list = new dm::DmThreadList(dm::DmThreadList::Form::page, l10n::Lang::En, deps);
        navigator->push({}, list);
        ASSERT_TRUE(waitUntil([&] { pump(); return !list->loading(); }));
        ASSERT_NE(visible(QString::fromLatin1(c.shown)), nullptr);
        pullDown(list->findChild<QScrollArea*>()->viewport());
        // Read before the loop turns: a pull that did refresh would have set the loading state
        // already, as it does on a list with rows.
        EXPECT_FALSE(list->loading()) << "the pull asks for nothing";
        EXPECT_EQ(list->findChild<QWidget*>(QStringLiteral("pullRing"))->isVisible(), false);
        pump();
        EXPECT_NE(visible(QString::fromLatin1(c.shown)), nullptr);
        // The page is removed before the next case, or its message could still be found by name.
        navigator->pop();
        pump();
    }
}

/// Every loading state of the social screens is a ring, not a glyph: each screen is opened while the
/// server holds its first reply, shows its ring until the reply arrives, and then shows no ring.
TEST_F(SocialScreensTest, everyLoaderIsARingUntilItsReplyArrives) {
    const social::BoardRepository board(*client_, *alice.session);
    // The post page needs a post to open and the thread list a thread, so both are stored before
    // any reply is held.
    const auto post = run(board.postCreate(QStringLiteral("free"), QStringLiteral("Party tonight"), QStringLiteral("body")));
    ASSERT_TRUE(post);
    bobWrites(1);
    dm::DmListDeps listDeps{[this]() -> std::optional<social::DmRepository> { return social::DmRepository(*client_, *alice.session); },
                            [] { return false; },
                            [](QString, QString) -> QCoro::Task<> { co_return; }};
    // One screen per row, with the server call that feeds it and the name of the box its ring
    // stands in. `held` must be a call the screen waits for while loading, or the wait for a
    // hanging call would run out.
    struct Row {
        const char* screen;
        /// The call the server holds while the screen loads.
        const char* held;
        /// The box that holds the screen's ring.
        const char* loader;
        std::function<QCoro::Task<>()> open;
    };
    const Row rows[] = {
        {"board list", "board_category_list", "boardLoading",
         [&] { return board::BoardSheet::show(*navigator, l10n::Lang::En, boardDeps(alice)); }},
        {"board post", "board_post_get", "postLoading",
         [&]() -> QCoro::Task<> {
             // This call is awaited inside a small coroutine that drops its result, so that the
             // task has the plain type `open` asks for.
             co_await board::BoardPostView::show(*navigator, l10n::Lang::En, boardDeps(alice), *post);
         }},
        {"direct-message list", "dm_thread_list", "dmThreadsLoading",
         [&] { return dm::showDmListPage(*navigator, l10n::Lang::En, listDeps); }},
        {"blocked users", "ListFriends", "blockedLoading",
         [&] { return group_chat::showBlockedListSheet(*navigator, l10n::Lang::En, *alice.chat); }},
    };
    // Lists the visible labels whose whole text is an ellipsis, three dots or a dotted circle. It
    // returns their object names, so a failure says which label is a glyph standing in for a ring.
    const auto staticGlyphs = [&] {
        QStringList glyphs;
        for (QLabel* label : navigator->findChildren<QLabel*>()) {
            const QString text = label->text().trimmed();
            if (label->isVisible() && (text == QStringLiteral("…") || text == QStringLiteral("...") ||
                                       text == QString(QChar(0x25CC))))
                glyphs << label->objectName();
        }
        return glyphs;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        const QString loader = QString::fromLatin1(row.loader);
        // The hold is set before the screen opens. Otherwise the reply could arrive first and the
        // loading state would be gone before the test looks.
        peer_.inject(row.held, game_server_peer::InjectedFailure::hold());
        showing.push_back(row.open());
        ASSERT_TRUE(waitUntil([&] { pump(); return peer_.hangingCalls() == 1; })) << "the first reply is under way";
        pump();
        QWidget* box = visible(loader);
        ASSERT_NE(box, nullptr) << "a loading state while the reply is held";
        auto* ring = box->findChild<ui::ProgressRing*>();
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isVisible());
        // A widget's geometry is in its parent's coordinates, so this holds only while the ring is
        // a direct child of the box. Two pixels are allowed for rounding when the sizes are odd.
        EXPECT_LE((ring->geometry().center() - box->rect().center()).manhattanLength(), 2)
            << "the ring stands in the box's centre";
        EXPECT_EQ(staticGlyphs().join(QLatin1Char(' ')).toStdString(), "");
        peer_.releaseHangs();
        // This check does not stop the test when it fails, so the screens are still closed below
        // and the next row starts clean.
        EXPECT_TRUE(waitUntil([&] { pump(); return visible(loader) == nullptr; })) << "the ring goes with the reply";
        // The rows open both modal sheets and pages. Sheets go first, then pages until the bottom
        // one is left.
        navigator->popModals();
        while (navigator->depth() > 1) navigator->pop();
        pump();
    }

    // The companion's tab only closes the sheet: what shows until it has gone is a ring.
    attach(alice);
    showing.push_back(group_chat::GroupChatSheet::show(*navigator, l10n::Lang::En,
                                                       group_chat::GroupChatDeps{*alice.chat, [] { return true; }, {}, {}}));
    pump();
    // Looked up by name whether or not it is shown, since this page belongs to another tab than
    // the one in front.
    QWidget* aiPage = find(QStringLiteral("chatAiLoading"));
    ASSERT_NE(aiPage, nullptr);
    EXPECT_NE(aiPage->findChild<ui::ProgressRing*>(), nullptr);
    EXPECT_EQ(aiPage->findChildren<QLabel*>().size(), 0) << "nothing but the ring";
    navigator->popModals();
    pump();
}

TEST_F(SocialScreensTest, theConversationPagesHistoryAndKeepsTheReadersPlace) {
    bobWrites(75);
    auto* view = new dm::DmChatView(bob.session->userId(), QStringLiteral("Bobby"), dm::DmChatView::Presentation::page,
                                    l10n::Lang::En, dmDeps(alice, QStringLiteral("Alicia")));
    navigator->push({}, view);
    pump();
    // Of 75 stored messages the first load brings 30. The test also waits for joining to end, so
    // that the layout is at rest before the scroll bar is read.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return view->conversation().messages().size() == 30 && !view->conversation().joining();
    }));
    pump();
    QScrollBar* bar = view->list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // A conversation opens at its newest line, at the bottom.
    EXPECT_EQ(bar->value(), bar->maximum());
    // Reaching the top asks for the next older page: 30 more lines, 60 in all.
    bar->setValue(0);
    ASSERT_TRUE(waitUntil([&] { pump(); return view->conversation().messages().size() == 60; }));
    pump();
    // The older lines are put in above the reader. Were the bar left alone it would stay near 0
    // and the view would jump to the oldest line, so a value above 200 shows that the added height
    // was made up for.
    EXPECT_GT(bar->value(), 200);  // the lines on screen stayed where they were

    // The 201st character is not taken; spaces alone are not sent.
    QTest::keyClicks(view->field(), QString(201, u'x'));
    EXPECT_EQ(view->field()->text().size(), 200);
    view->field()->setText(QStringLiteral("   "));
    run(view->sendFromField());
    // The refused text stays as typed. The field is emptied only for a message that is really
    // sent, as the next lines show.
    EXPECT_EQ(view->field()->text(), QStringLiteral("   "));
    view->field()->setText(QStringLiteral("thanks!"));
    run(view->sendFromField());
    EXPECT_TRUE(view->field()->text().isEmpty());
    // The sent line appears as the last of the list on its own, without a reload by the test.
    ASSERT_TRUE(waitUntil([&] { return view->conversation().messages().last().text == QStringLiteral("thanks!"); }));
}

TEST_F(SocialScreensTest, theConversationEmptiesItsFieldOnceTheChannelTakesTheMessage) {
    showing.push_back(dm::DmChatView::show(*navigator, l10n::Lang::En, dmDeps(alice, QStringLiteral("Alicia")),
                                           bob.session->userId(), QStringLiteral("Bobby")));
    ASSERT_TRUE(waitUntil([&] { pump(); return visible(QStringLiteral("dmStatus")) != nullptr; }));
    auto* field = visible<ui::TextField>(QStringLiteral("dmField"));
    ASSERT_NE(field, nullptr);
    // The thread list is told late: the field is already free for the next message meanwhile.
    peer_.inject("dm_send_touch", game_server_peer::InjectedFailure::hold());
    field->setText(QStringLiteral("see you at the gate"));
    click(visible(QStringLiteral("dmSend")));
    // One hanging call means that the message has gone out on the channel and only the update of
    // the thread list is still waiting. From here on the field and the button must be free again.
    ASSERT_TRUE(waitUntil([&] { pump(); return peer_.hangingCalls() == 1; }));
    pump();
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(visible<ui::Button>(QStringLiteral("dmSend"))->busy());
    // This is typed while that call still hangs. If the field were cleared when the call ends, and
    // not when the channel took the message, this text would be lost.
    field->setText(QStringLiteral("and bring potions"));
    peer_.releaseHangs();
    ASSERT_TRUE(waitUntil([&] { pump(); return peer_.hangingCalls() == 0 && visible(QStringLiteral("dmTheirs")) == nullptr &&
                                               visible(QStringLiteral("dmMine")) != nullptr; }));
    // Gives a late clearing of the field time to happen before the text is compared.
    settle();
    pump();
    EXPECT_EQ(field->text(), QStringLiteral("and bring potions")) << "what was typed meanwhile stays";
}

TEST_F(SocialScreensTest, aBubbleIsAsWideAsItsTextUpToSeventyPercentOfTheWindow) {
    const QString shortText = QStringLiteral("see you at the gate");
    // Five times 34 characters, less the last space, gives 169: too long for one line in either
    // window width, yet below the 200 characters the message field takes.
    const QString longText = QStringLiteral("a long line of words that goes on ").repeated(5).trimmed();
    bobWrites(1, shortText);
    bobWrites(1, longText);
    auto* view = new dm::DmChatView(bob.session->userId(), QStringLiteral("Bobby"), dm::DmChatView::Presentation::page,
                                    l10n::Lang::En, dmDeps(alice, QStringLiteral("Alicia")));
    navigator->push({}, view);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return view->conversation().messages().size() == 2 && visible(QStringLiteral("dmTheirs")) != nullptr;
    }));
    QLabel* shortLine = nullptr;
    QLabel* longLine = nullptr;
    for (QLabel* label : view->findChildren<QLabel*>(QStringLiteral("dmTheirs"))) {
        // Compared by the start because `bobWrites` adds its index: the short line arrives as "see
        // you at the gate0".
        if (label->text().startsWith(shortText)) shortLine = label;
        if (label->text().startsWith(longText)) longLine = label;
    }
    ASSERT_NE(shortLine, nullptr);
    ASSERT_NE(longLine, nullptr);

    // The bubbles follow the window when it narrows.
    for (const int windowWidth : {1280, 800}) {
        SCOPED_TRACE(windowWidth);
        navigator->resize(windowWidth, 720);
        pump();
        // The limits are 896 pixels for the window of 1280 and 560 for that of 800. The long line
        // must take exactly that width, while the short one has to stay under half of it, 448 and
        // 280.
        const int maxWidth = int(windowWidth * 0.7);
        // With no limit on the width the text does not wrap, so this is the height of a single
        // line in the current font. It serves as the measure for both bubbles.
        const int oneLine = shortLine->heightForWidth(QWIDGETSIZE_MAX);
        EXPECT_EQ(shortLine->height(), oneLine);
        EXPECT_LT(shortLine->width(), maxWidth / 2);
        EXPECT_EQ(longLine->width(), maxWidth);
        EXPECT_GT(longLine->height(), oneLine);
        // The height must be just what the wrapped text needs at that width; less would cut off
        // lines and more would leave a gap.
        EXPECT_EQ(longLine->height(), longLine->heightForWidth(maxWidth));
    }
}

TEST_F(SocialScreensTest, theWriteViewsLimitsAndItsRefusals) {
    const QList<social::BoardCategory> categories{{QStringLiteral("free"), QStringLiteral("Free board"), QStringLiteral("Free")}};
    // The outer optional tells whether the view has closed, the inner one what it answered. A view
    // closed without an answer can thus be told from one that is still open.
    std::optional<std::optional<bool>> result;
    // The lambda is a temporary that is gone once this statement ends, while its coroutine is
    // still suspended. It therefore captures nothing and takes all it needs as parameters, which
    // live in the coroutine's frame.
    auto opening = [](ui::Navigator& n, board::BoardDeps d, QList<social::BoardCategory> c,
                      std::optional<std::optional<bool>>& out) -> QCoro::Task<> {
        out = co_await board::BoardWriteView::show(n, l10n::Lang::En, d, c, QStringLiteral("free"));
    }(*navigator, boardDeps(alice), categories, result);
    pump();
    auto* title = find<ui::TextField>(QStringLiteral("writeTitle"));
    auto* body = find<QPlainTextEdit>(QStringLiteral("writeBody"));
    ASSERT_NE(title, nullptr);
    QTest::keyClicks(title, QString(101, u't'));
    // Text past the limit is dropped and the rest kept: 101 typed characters leave 100. The body
    // does the same for 5001 characters set at once.
    EXPECT_EQ(title->text().size(), 100);
    body->setPlainText(QString(5001, u'b'));
    EXPECT_EQ(body->toPlainText().size(), 5000);
    title->setText(QStringLiteral("   "));
    click(find(QStringLiteral("writePost")));
    // The answer is there right after the press, without a wait for the server: a title of spaces
    // alone is turned down in the view.
    EXPECT_EQ(find<QLabel>(QStringLiteral("writeError"))->text(), QStringLiteral("Please enter a title and content."));
    title->setText(QStringLiteral("A badword title"));
    click(find(QStringLiteral("writePost")));
    // The blocked word takes a wait, since its refusal comes later than the press. The view stays
    // open on it, so the title can be changed and sent again.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return find<QLabel>(QStringLiteral("writeError"))->text() == QStringLiteral("Your message contains a blocked word.");
    }));
    // While the post is on its way the action gives way to a spinner: a second press sends nothing.
    title->setText(QStringLiteral("Looking for a party"));
    peer_.inject("board_post_create", game_server_peer::InjectedFailure::hold());
    auto* post = find<ui::Button>(QStringLiteral("writePost"));
    EXPECT_TRUE(post->font().bold());
    click(post);
    ASSERT_TRUE(waitUntil([&] { pump(); return peer_.hangingCalls() == 1; }));
    auto* spinner = post->findChild<ui::ProgressRing*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->size(), QSize(18, 18));
    EXPECT_TRUE(post->busy());
    QTest::mouseClick(post, Qt::LeftButton);
    pump();
    // The first request is still the one waiting. The stronger proof comes below: bob reads the
    // board and finds exactly one post.
    EXPECT_EQ(peer_.hangingCalls(), 1);
    peer_.releaseHangs();
    ASSERT_TRUE(waitUntil([&] { pump(); return result.has_value(); }));
    // True is what the view gives its opener for a stored post.
    EXPECT_EQ(*result, std::optional<bool>(true));
    const auto posts = run(social::BoardRepository(*client_, *bob.session).postList(QStringLiteral("free")));
    ASSERT_TRUE(posts);
    ASSERT_EQ(posts->items.size(), 1);
    EXPECT_EQ(posts->items[0].authorName, QStringLiteral("Alicia"));
}

TEST_F(SocialScreensTest, thePostViewShowsOneLevelOfReplies) {
    // The first three texts are a comment's id, its key and the id of the comment it answers. B
    // answers A and F answers C, so both stay. D answers B, itself an answer, and E answers Z,
    // which is not in the list, so both are left out. C has its last flag set and still keeps its
    // place and its answer F.
    auto tree = board::commentTree({
        social::BoardComment{"A", "ka", "", "", "", "a", 0, 0, false},
        social::BoardComment{"B", "kb", "A", "", "", "b", 0, 0, false},
        social::BoardComment{"C", "kc", "", "", "", "c", 0, 0, true},
        social::BoardComment{"D", "kd", "B", "", "", "d", 0, 0, false},
        social::BoardComment{"E", "ke", "Z", "", "", "e", 0, 0, false},
        social::BoardComment{"F", "kf", "C", "", "", "f", 0, 0, false},
    });
    QStringList ids;
    for (const auto& c : tree) ids.append(c.commentId);
    EXPECT_EQ(ids, (QStringList{"A", "B", "C", "F"}));
}

/// Every rebuild of the post page (the load, a mode change, a send) replaces the post's header line:
/// one author, one time and one "(edited)" stand under the title.
TEST_F(SocialScreensTest, thePostPageKeepsOneHeaderLineThroughItsRebuilds) {
    const social::BoardRepository board(*client_, *alice.session);
    const QString title = QStringLiteral("Scrap yard run tonight at the east gate: bring potions, spare parts and a friend");
    const auto created = run(board.postCreate(QStringLiteral("free"), title, QStringLiteral("body"), QStringLiteral("Alicia")));
    ASSERT_TRUE(created);
    // The post is saved a second time so that the page has an "(edited)" mark to show. The header
    // checks below count that mark too.
    const auto post = run(board.postUpdate(QStringLiteral("free"), created->key, title, QStringLiteral("body, edited")));
    ASSERT_TRUE(post);
    ASSERT_TRUE(run(board.commentCreate(QStringLiteral("free"), post->key, post->postId, QStringLiteral("first"), {}, {})));
    // As in the write view's test, the coroutine takes parameters and captures nothing, because
    // the lambda itself does not outlive the statement.
    showing.push_back([](ui::Navigator& n, board::BoardDeps d, social::BoardPost p) -> QCoro::Task<> {
        co_await board::BoardPostView::show(n, l10n::Lang::En, d, p);
    }(*navigator, boardDeps(alice), *post));
    ASSERT_TRUE(waitUntil([&] { pump(); return visible(QStringLiteral("commentReply")) != nullptr; }));

    // Counts only what is on screen: each visible widget adds 1. A header line left behind by a
    // rebuild would make the count 2.
    const auto shownCount = [&](const char* name) {
        int count = 0;
        for (QWidget* widget : navigator->findChildren<QWidget*>(QLatin1String(name))) count += widget->isVisible();
        return count;
    };
    const auto expectOneHeader = [&](const char* after) {
        SCOPED_TRACE(after);
        // The pump comes before the count so that widgets replaced by the rebuild are really
        // deleted and not just waiting for it.
        pump();
        for (const char* name : {"postAuthor", "postTime", "postEdited", "postTitle"}) EXPECT_EQ(shownCount(name), 1) << name;
        const QWidget* titleLabel = visible(QStringLiteral("postTitle"));
        const QWidget* author = visible(QStringLiteral("postAuthor"));
        ASSERT_TRUE(titleLabel && author);
        // Both positions are mapped to the navigator, as the labels may have different parents.
        // The author's top edge must not lie above the title's bottom edge, so a title that wraps
        // to several lines pushes the header line down.
        EXPECT_GE(author->mapTo(navigator, QPoint()).y(),
                  titleLabel->mapTo(navigator, QPoint(0, titleLabel->height())).y())
            << "the header line stands under the whole title";
    };
    expectOneHeader("the load");
    click(visible(QStringLiteral("commentReply")));
    expectOneHeader("answering");
    click(visible(QStringLiteral("commentCancel")));
    expectOneHeader("leaving the mode");
    auto* input = visible<ui::TextField>(QStringLiteral("commentInput"));
    ASSERT_NE(input, nullptr);
    input->setText(QStringLiteral("second"));
    click(visible(QStringLiteral("commentSend")));
    // Both comments are alice's own and carry an edit action. The second such action shows that
    // the page has been rebuilt with the new comment.
    ASSERT_TRUE(waitUntil([&] { pump(); return shownCount("commentEdit") == 2; })) << "both own comments are listed";
    expectOneHeader("a sent comment");
    navigator->pop();
    pump();
}

TEST_F(SocialScreensTest, theBoardListFollowsTheServersRepliesOfOneTable) {
    // "free" holds two pages of posts, "trade" one (its cursor comes back empty).
    const social::BoardRepository board(*client_, *alice.session);
    // 25 posts at 20 a page give a full page and one of 5. The 3 posts in "trade" fit on a single
    // page.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(run(board.postCreate(QStringLiteral("free"), QStringLiteral("free %1").arg(i), QStringLiteral("body"))));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(run(board.postCreate(QStringLiteral("trade"), QStringLiteral("trade %1").arg(i), QStringLiteral("body"))));
    using game_server_peer::InjectedFailure;
    const auto listCalls = [&] { return int(peer_.callsTo("board_post_list").size()); };
    // An empty list counts as false, so a wait on this cannot end before the posts have arrived.
    const auto allIn = [](const board::BoardSheet& sheet, const char* category) {
        if (sheet.posts().isEmpty()) return false;
        for (const social::BoardPost& post : sheet.posts())
            if (post.categoryId != QLatin1String(category)) return false;
        return true;
    };
    struct Case {
        const char* name;
        /// What the server does to the first "board_post_list" of the opened sheet.
        std::optional<InjectedFailure> reply;
        /// What the sheet then does and shows.
        std::function<void(board::BoardSheet&)> check;
    };
    const Case cases[] = {
        {"a slow page for one category, then a switch", std::nullopt,
         [&](board::BoardSheet& sheet) {
             ASSERT_TRUE(waitUntil([&] { return !sheet.loading() && allIn(sheet, "free"); }));
             // Set only after the first page is in, so the held call is the one the switch to
             // "trade" makes.
             peer_.inject("board_post_list", InjectedFailure::hold());
             settle();  // new chips show on a later turn
             QTest::mouseClick(visible(QStringLiteral("chip_trade")), Qt::LeftButton);
             ASSERT_TRUE(waitUntil([&] { return peer_.hangingCalls() == 1; })) << "the trade page is under way";
             EXPECT_TRUE(sheet.loading());
             // The old category's posts go at the moment of the switch and do not stand under the
             // new one while it loads.
             EXPECT_TRUE(sheet.posts().isEmpty());
             settle();
             QTest::mouseClick(visible(QStringLiteral("chip_free")), Qt::LeftButton);
             // The return to "free" must load fully while the "trade" page still hangs: a newer
             // choice does not wait for an older request.
             ASSERT_TRUE(waitUntil([&] { return !sheet.loading() && allIn(sheet, "free"); }));
             peer_.releaseHangs();
             ASSERT_TRUE(waitUntil([&] { return peer_.hangingCalls() == 0; }));
             settle();
             // Now the late page has arrived. It must change neither the chosen category nor the
             // posts, and it must not be added to them: 20 stay, not 23.
             EXPECT_EQ(sheet.selectedId(), QStringLiteral("free"));
             EXPECT_TRUE(allIn(sheet, "free")) << "the late trade page is dropped";
             EXPECT_EQ(sheet.posts().size(), 20);
             EXPECT_TRUE(sheet.errorText().isEmpty());
         }},
        {"an empty cursor", std::nullopt,
         [&](board::BoardSheet& sheet) {
             ASSERT_TRUE(waitUntil([&] { return !sheet.loading() && allIn(sheet, "free"); }));
             EXPECT_EQ(sheet.posts().size(), 20);
             EXPECT_TRUE(sheet.hasMore());
             // The player keeps scrolling to the end: the rows may still be laid out at the first try.
             ASSERT_TRUE(waitUntil([&] {
                 sheet.list()->verticalScrollBar()->setValue(sheet.list()->verticalScrollBar()->maximum());
                 return sheet.posts().size() == 25;
             })) << "the next page comes near the end";
             // The second page brings the count to 25 and comes without a cursor, so there is no
             // further page to ask for.
             EXPECT_FALSE(sheet.hasMore()) << "an empty cursor ends the list";
             const int calls = listCalls();
             // Both ways to ask for more are tried, the direct call and the scroll to the end. The
             // number of calls seen by the peer has to stay the same.
             run(sheet.loadMore());
             sheet.list()->verticalScrollBar()->setValue(sheet.list()->verticalScrollBar()->maximum());
             settle();
             EXPECT_EQ(listCalls(), calls) << "nothing more is asked";
         }},
        {"too fast", InjectedFailure::refusal("too fast"),
         [&](board::BoardSheet& sheet) {
             ASSERT_TRUE(waitUntil([&] { return !sheet.loading(); }));
             // This one refusal is turned into a friendlier text of its own; other failures, like
             // the time-out in the next case, get the general "Failed to load" line.
             EXPECT_EQ(sheet.errorText(), QStringLiteral("Please try again shortly."));
             EXPECT_TRUE(sheet.posts().isEmpty());
         }},
        {"a time-out", InjectedFailure::status(4, "Deadline Exceeded"),
         [&](board::BoardSheet& sheet) {
             ASSERT_TRUE(waitUntil([&] { return !sheet.loading(); }));
             EXPECT_TRUE(sheet.errorText().startsWith(QStringLiteral("Failed to load: "))) << sheet.errorText().toStdString();
             EXPECT_TRUE(sheet.posts().isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Injections left over from the case before are dropped, and the new one is set before the
        // sheet opens, as the sheet asks for its posts straight away.
        peer_.clearInjections();
        if (c.reply) peer_.inject("board_post_list", *c.reply);
        showing.push_back(board::BoardSheet::show(*navigator, l10n::Lang::En, boardDeps(alice)));
        pump();
        auto* sheet = visible<board::BoardSheet>(QStringLiteral("boardSheet"));
        ASSERT_NE(sheet, nullptr);
        // An ASSERT inside `check` leaves only that lambda, so the sheet is still closed below and
        // the following cases run.
        c.check(*sheet);
        navigator->popModals();
        settle();
    }
}

/// Pictures of the direct-message and board screens in each display language.
class SocialScreenshots : public SocialScreensTest, public ::testing::WithParamInterface<l10n::Lang> {};

TEST_P(SocialScreenshots, ofTheDirectMessagesAndTheBoard) {
    const l10n::Lang lang = GetParam();
    // The text mixes Korean, Latin and an emoji, so the pictures show fonts falling back within
    // one line. The lines end in "#0" and "#1", as `bobWrites` adds its index.
    bobWrites(2, QStringLiteral("안녕! see you at the gate 😀 #"));
    const social::BoardRepository aliceBoard(*client_, *alice.session);
    const auto post = run(aliceBoard.postCreate(QStringLiteral("free"), QStringLiteral("Scrap yard run tonight"),
                                                QStringLiteral("Meeting at the east gate at 21:00.\nBring potions."),
                                                QStringLiteral("Alicia")));
    ASSERT_TRUE(post);
    const social::BoardRepository bobBoard(*client_, *bob.session);
    const auto comment = run(bobBoard.commentCreate(QStringLiteral("free"), post->key, post->postId,
                                                    QStringLiteral("Count me in!"), {}, {}, QStringLiteral("Bobby")));
    ASSERT_TRUE(comment);
    // This reply carries the id and the key of bob's comment, so the post's picture has an answer
    // under a comment.
    ASSERT_TRUE(run(aliceBoard.commentCreate(QStringLiteral("free"), post->key, post->postId, QStringLiteral("Great"),
                                             comment->commentId, comment->key)));

    dm::DmListDeps listDeps{[this]() -> std::optional<social::DmRepository> { return social::DmRepository(*client_, *alice.session); },
                            [] { return false; },
                            [](QString, QString) -> QCoro::Task<> { co_return; }};
    showing.push_back(dm::showDmListPage(*navigator, lang, listDeps));
    // Each picture is taken only after a widget that depends on the server's data is visible;
    // otherwise it would show a loading state.
    ASSERT_TRUE(waitUntil([&] { pump(); return visible(QStringLiteral("thread_") + bob.session->userId()) != nullptr; }));
    save(QStringLiteral("dm_threads"), lang);
    navigator->pop();
    pump();

    showing.push_back(dm::DmChatView::show(*navigator, lang, dmDeps(alice, QStringLiteral("Alicia")), bob.session->userId(),
                                           QStringLiteral("Bobby")));
    ASSERT_TRUE(waitUntil([&] { pump(); return visible(QStringLiteral("dmTheirs")) != nullptr; }));
    save(QStringLiteral("dm_conversation"), lang);
    navigator->pop();
    pump();

    showing.push_back(board::BoardSheet::show(*navigator, lang, boardDeps(alice)));
    ASSERT_TRUE(waitUntil([&] { pump(); return visible(QStringLiteral("post_") + post->postId) != nullptr; }));
    save(QStringLiteral("board_list"), lang);
    click(visible(QStringLiteral("post_") + post->postId));
    ASSERT_TRUE(waitUntil([&] { pump(); return visible(QStringLiteral("comment_") + comment->commentId) != nullptr; }));
    save(QStringLiteral("board_post"), lang);
    // Only the post page is popped. The board sheet under it is still open, and its write button
    // starts the next picture.
    navigator->pop();
    pump();
    click(visible(QStringLiteral("boardWrite")));
    ASSERT_NE(visible(QStringLiteral("writeTitle")), nullptr);
    save(QStringLiteral("board_write"), lang);
    find<ui::TextField>(QStringLiteral("writeTitle"))->setText(QStringLiteral("Selling spare potions"));
    find<QPlainTextEdit>(QStringLiteral("writeBody"))->setPlainText(QStringLiteral("Ten of them, by the east gate."));
    // The reply is held so that the picture can catch the view while it saves. It has to be
    // released before the view can close.
    peer_.inject("board_post_create", game_server_peer::InjectedFailure::hold());
    click(visible(QStringLiteral("writePost")));
    ASSERT_TRUE(waitUntil([&] { pump(); return peer_.hangingCalls() == 1; }));
    save(QStringLiteral("board_write_saving"), lang);
    peer_.releaseHangs();
    ASSERT_TRUE(waitUntil([&] { pump(); return visible(QStringLiteral("writeTitle")) == nullptr; }));
    navigator->popModals();
    while (navigator->depth() > 1) navigator->pop();
    pump();

    // The blocked-users sheet: its ring while the list is on its way, then a row with its button.
    run(alice.chat->blockUser(bob.session->userId()));
    // The hold is set after the block has gone through, so that it catches the sheet's own request
    // and gives the ring time to be drawn.
    peer_.inject("ListFriends", game_server_peer::InjectedFailure::hold());
    showing.push_back(group_chat::showBlockedListSheet(*navigator, lang, *alice.chat));
    ASSERT_TRUE(waitUntil([&] { pump(); return peer_.hangingCalls() == 1; }));
    pump();
    save(QStringLiteral("blocked_loading"), lang);
    peer_.releaseHangs();
    ASSERT_TRUE(waitUntil([&] { pump(); return visible(QStringLiteral("blocked_") + bob.session->userId()) != nullptr; }));
    save(QStringLiteral("blocked_list"), lang);
}

// The whole sequence runs once for each language, and the language code becomes the end of the
// test's name, so a single language can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Languages, SocialScreenshots,
                         ::testing::Values(l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh),
                         [](const auto& info) { return l10n::langCode(info.param).toStdString(); });

}  // namespace
