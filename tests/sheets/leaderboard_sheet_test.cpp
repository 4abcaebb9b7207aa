// The leaderboard sheet on real widgets against the game-server peer on loopback: the peer ranks its
// own characters by their stored progression.
#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <map>

#include "base/json.h"
#include "features/game/sheets/leaderboard_sheet.h"
#include "features/game/sheets/leaderboard_views.h"
#include "game_server_fixture.h"
#include "sheet_navigator.h"
#include "support/await_events.h"
#include "ui/navigator.h"

namespace {

using base::json::Json;
using game_server_peer::InjectedFailure;
using gameserver_test::run;
using sheets::LeaderboardSheet;
using sheets::LoadView;

// Each test stores characters in the peer or injects a reply, opens the sheet on a navigator,
// pumps the event loop until a load view leaves "progress", and then compares model rows, visible
// state and the calls the peer recorded. The sheet reaches the peer through the client and session
// handed out by server(), so flipping signedOut changes what its next request finds. Both tabs
// live off a single top_level request, while a speedrun detail makes its own. Results arrive only
// while the loop runs, so every expectation on loaded data follows a waitFor.
class LeaderboardSheetTest : public gameserver_test::GameServerTest, protected sheets_test::SheetNavigator {
protected:
    // The game-server fixture comes up first, then the navigator the sheets are pushed on.
    void SetUp() override {
        GameServerTest::SetUp();
        openNavigator();
    }

    void TearDown() override { closeNavigator(); }

    /// Pumps the loop (the calls resume through it) until `done` holds; real time, loopback.
    static bool waitFor(const std::function<bool()>& done, int ms = testing_support::kEventCeilingMs) {
        // The limit is wall-clock time, because replies travel over a real loopback connection and
        // no manual clock can hurry them.
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + ms;
        while (QDateTime::currentMSecsSinceEpoch() < deadline) {
            pump();
            if (done()) return true;
            // qWait keeps processing events during the 5 ms, so a reply can come in here as well
            // as in pump().
            QTest::qWait(5);
        }
        // One last check catches a condition that became true during the final wait. With ms at 0
        // the loop is skipped and this is the only check.
        return done();
    }

    /// A character of `session`'s account at `level`, that reached each level of `reached` that many
    /// ms after its creation.
    void character(const nakama::Session& session, const QString& name, int level,
                   const std::map<int, std::int64_t>& reached = {}) {
        // Creating through the rpc lets the peer assign the id and creation time, which the stored
        // progression below must match.
        const auto reply = run(client_->rpc(session, QStringLiteral("character_create"),
                                            QString::fromStdString(base::json::dump(
                                                Json{{"name", name.toStdString()}, {"gender", "female"}}))));
        ASSERT_TRUE(reply) << reply.failure().text().toStdString();
        const auto created = base::json::parse(reply->value_or(QString()).toStdString());
        ASSERT_TRUE(created);
        const std::int64_t createdAt = base::json::readInt(*created, "createdAt").value_or(0);
        Json reachedAt = Json::object();
        // JSON keys are strings and the stored times are absolute: {100, 5'400'000} becomes "100":
        // createdAt + 5400000. The speedrun time is the distance back to createdAt.
        for (const auto& [lv, after] : reached) reachedAt[std::to_string(lv)] = createdAt + after;
        // The progression goes straight into the peer's store under the character's id and its
        // account's user id, so a test can pick any level without playing up to it.
        peer_.putObject({"character_progression", base::json::readString(*created, "id").value_or(""),
                         session.userId().toStdString(),
                         base::json::dump(Json{{"lv", level}, {"reached_at", reachedAt}}), 1, 0});
    }

    /// The server of the sheet: this client with the test's session, or none once signed out.
    sheets::LeaderboardServer server() {
        // The fixture keeps ownership of the client, so the shared pointer gets a deleter that
        // does nothing. With the default deleter the client would be destroyed twice. The fixture
        // must therefore outlive the sheet's use of it.
        auto shared = std::shared_ptr<nakama::NakamaClient>(client_.get(), [](nakama::NakamaClient*) {});
        // The flag is read each time a session is asked for, not when the server is built. The
        // lambda holds `this`, so it is valid only as long as the test object.
        return {shared, [this]() -> std::optional<nakama::Session> {
                    if (signedOut) return std::nullopt;
                    return session();
                }};
    }

    // Returns whatever shown() finds after one pump, which is null if the sheet did not end up on
    // top. The request may still be running at that point.
    LeaderboardSheet* open(l10n::Lang lang = l10n::Lang::En) {
        LeaderboardSheet::show(*navigator, lang, server());
        pump();
        return shown();
    }

    /// The sheet on top, none when none is.
    LeaderboardSheet* shown() const {
        // The cast also yields null when the top route holds some other widget.
        return navigator->top() ? dynamic_cast<LeaderboardSheet*>(navigator->top()->content()) : nullptr;
    }

    // A null widget fails here, but ASSERT leaves only this helper: the calling test runs on with
    // the failure recorded.
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        pump();
    }

    // Rows are drawn by the view and are not widgets, so the click goes to the viewport at the
    // centre of the row's rectangle, which visualRect gives in viewport coordinates. A row the
    // model lacks has an invalid rectangle and fails the assertion.
    static void clickRow(QListView* list, int row) {
        ASSERT_NE(list, nullptr);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        pump();
    }

    // Reads the model rather than the painted rows, so entries scrolled out of view are included,
    // from top to bottom.
    static QStringList column(const QListView* list, int role = Qt::DisplayRole) {
        QStringList texts;
        for (int i = 0; i < list->model()->rowCount(); ++i) texts << list->model()->index(i, 0).data(role).toString();
        return texts;
    }

    // Gives the label's text whether or not the hint is the part on display, so callers check
    // shownName() too.
    static QString hintOf(LoadView* view) { return view->findChild<QLabel*>(QStringLiteral("leaderboard-hint"))->text(); }

    // Content, hint and error all count as settled, so a test still has to check which of them it
    // got.
    static bool settled(LoadView* view) { return view->shownName() != QLatin1String("progress"); }

    // The language code in the file name keeps the shots of one view in several languages from
    // overwriting each other.
    void save(const QString& name, l10n::Lang lang) const {
        const QDir dir(QStringLiteral(VIRNAK_SHEETS_SCREENSHOT_DIR));
        QDir().mkpath(dir.path());
        EXPECT_TRUE(navigator->grab().toImage().save(dir.filePath(name + "_" + l10n::langCode(lang) + ".png")));
    }

    bool signedOut = false;
};

// The characters are created in the order 12, 103, 57 and over two accounts, so neither creation
// order nor a ranking per account would pass.
TEST_F(LeaderboardSheetTest, TopLevelTabListsThePeersRankingInItsOrder) {
    character(session(), QStringLiteral("Nova"), 12);
    character(session(), QStringLiteral("Ash"), 103);
    character(signIn("player-two-uid"), QStringLiteral("Kite"), 57);

    LeaderboardSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    auto* top = sheet->topLevelTab();
    ASSERT_TRUE(waitFor([&] { return settled(top->loadView()); }));
    EXPECT_EQ(top->loadView()->shownName(), QStringLiteral("content"));
    EXPECT_EQ(column(top->list()), (QStringList{"Ash", "Kite", "Nova"}));
    EXPECT_EQ(column(top->list(), sheets::RankRowsModel::rankRole), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(top->list(), sheets::RankRowsModel::valueRole), (QStringList{"Lv 103", "Lv 57", "Lv 12"}));

    const auto calls = peer_.callsTo("top_level");
    ASSERT_EQ(calls.size(), 1u);  // one request feeds both tabs
    EXPECT_EQ(calls[0].payload, R"({"limit":1000})");
}

// With the top character at 103 the list has 103 - 99 = 4 rows, from 103 down to 100. Cy at level
// 20 adds none.
TEST_F(LeaderboardSheetTest, SpeedrunListsLevelsDownTo100AndOpensTheFastestOfOne) {
    character(session(), QStringLiteral("Ash"), 103, {{100, 5'400'000}, {101, 3'725'000}});
    character(session(), QStringLiteral("Bo"), 101, {{101, 59'999}});
    character(session(), QStringLiteral("Cy"), 20);

    LeaderboardSheet* sheet = open();
    click(sheet->findChild<QWidget*>(QStringLiteral("leaderboard-tab-speedrun")));
    ASSERT_EQ(sheet->currentTab(), 1);
    auto* speed = sheet->speedrunTab();
    ASSERT_TRUE(waitFor([&] { return settled(speed->loadView()); }));
    EXPECT_EQ(column(speed->levels()), (QStringList{"Level 103", "Level 102", "Level 101", "Level 100"}));

    // Row 2 counts from the top of the descending list: 103, 102, 101.
    clickRow(speed->levels(), 2);
    ASSERT_NE(speed->detail(), nullptr);
    EXPECT_EQ(speed->detail()->findChild<QLabel*>(QStringLiteral("speedrun-title"))->text(),
              QStringLiteral("Level 101 speedrun"));
    ASSERT_TRUE(waitFor([&] { return settled(speed->detail()->loadView()); }));
    // Bo comes first although Ash has the higher level, because the order here is by time to reach
    // 101: 59,999 ms against 3,725,000 ms.
    EXPECT_EQ(column(speed->detail()->list()), (QStringList{"Bo", "Ash"}));
    // Times are cut to whole seconds, not rounded: 59,999 ms is 59 s, not 1m 00s. 3,725 s is 3,600
    // + 120 + 5, so 1h 02m 05s.
    EXPECT_EQ(column(speed->detail()->list(), sheets::RankRowsModel::valueRole),
              (QStringList{"0m 59s", "1h 02m 05s"}));
    const auto calls = peer_.callsTo("speedrun_list");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].payload, R"({"level":101,"limit":100})");

    // Back returns to the level list; the same level again asks the server again.
    click(speed->detail()->findChild<QWidget*>(QStringLiteral("speedrun-back")));
    EXPECT_EQ(speed->detail(), nullptr);
    EXPECT_TRUE(speed->levels()->isVisible());
    clickRow(speed->levels(), 2);
    ASSERT_TRUE(waitFor([&] { return settled(speed->detail()->loadView()); }));
    EXPECT_EQ(peer_.callsTo("speedrun_list").size(), 2u);

    // The tabs keep their state: back on Top Level and again on Speedrun, the detail is still there.
    click(sheet->findChild<QWidget*>(QStringLiteral("leaderboard-tab-top")));
    click(sheet->findChild<QWidget*>(QStringLiteral("leaderboard-tab-speedrun")));
    ASSERT_NE(speed->detail(), nullptr);
    EXPECT_EQ(speed->detail()->level(), 101);
}

TEST_F(LeaderboardSheetTest, AFailedTopRequestShowsTheErrorInBothTabsAndOneRetryMendsBoth) {
    character(session(), QStringLiteral("Ash"), 101);
    // The injected failure answers one call only, so the retry further down gets the peer's real
    // ranking.
    peer_.inject("top_level", InjectedFailure::status(14, "unavailable"));

    LeaderboardSheet* sheet = open();
    auto* top = sheet->topLevelTab()->loadView();
    auto* speed = sheet->speedrunTab()->loadView();
    // Waiting for one view is enough, since the same request settles both.
    ASSERT_TRUE(waitFor([&] { return settled(top); }));
    EXPECT_EQ(top->shownName(), QStringLiteral("error"));
    EXPECT_EQ(speed->shownName(), QStringLiteral("error"));

    // Retry from the Speedrun tab replaces the shared request.
    click(sheet->findChild<QWidget*>(QStringLiteral("leaderboard-tab-speedrun")));
    click(speed->findChild<QWidget*>(QStringLiteral("leaderboard-retry")));
    // An error counts as settled too, so it is the "content" checks after this wait that prove the
    // retry worked.
    ASSERT_TRUE(waitFor([&] { return settled(top); }));
    EXPECT_EQ(top->shownName(), QStringLiteral("content"));
    EXPECT_EQ(speed->shownName(), QStringLiteral("content"));
    EXPECT_EQ(column(sheet->speedrunTab()->levels()), (QStringList{"Level 101", "Level 100"}));
    EXPECT_EQ(peer_.callsTo("top_level").size(), 2u);
}

TEST_F(LeaderboardSheetTest, AFailedSpeedrunRequestRetriesOnItsOwn) {
    character(session(), QStringLiteral("Ash"), 100, {{100, 61'000}});
    // The reply is well-formed JSON, but its record has a number for a name. Such an answer has to
    // end as an error, not as an odd row.
    peer_.inject("speedrun_list", InjectedFailure::reply(R"({"records":[{"name":7}]})"));

    LeaderboardSheet* sheet = open();
    auto* speed = sheet->speedrunTab();
    ASSERT_TRUE(waitFor([&] { return settled(speed->loadView()); }));
    // clickRow aims at a point in the list's viewport, so the Speedrun tab, index 1, is brought to
    // the front first.
    sheet->selectTab(1);
    pump();
    clickRow(speed->levels(), 0);
    ASSERT_TRUE(waitFor([&] { return settled(speed->detail()->loadView()); }));
    EXPECT_EQ(speed->detail()->loadView()->shownName(), QStringLiteral("error"));

    click(speed->detail()->findChild<QWidget*>(QStringLiteral("leaderboard-retry")));
    ASSERT_TRUE(waitFor([&] { return settled(speed->detail()->loadView()); }));
    // 61,000 ms is 61 s, shown with the seconds padded to two digits.
    EXPECT_EQ(column(speed->detail()->list(), sheets::RankRowsModel::valueRole), (QStringList{"1m 01s"}));
    EXPECT_EQ(peer_.callsTo("top_level").size(), 1u);  // the shared request is left alone
}

TEST_F(LeaderboardSheetTest, AnswersWithoutRecordsShowTheHints) {
    struct Case {
        const char* what;
        std::string payload;
    };
    // The first three answers hold no record, so both tabs show a hint. The last has one player at
    // 99: Top Level has a row to show, but Speedrun starts at 100 and keeps its hint.
    for (const Case& c : {Case{"absent answer", ""}, Case{"no records", "{}"}, Case{"empty list", R"({"records":[]})"},
                          Case{"top player below 100", R"({"records":[{"rank":1,"name":"Ash","lv":99}]})"}}) {
        SCOPED_TRACE(c.what);
        peer_.inject("top_level", InjectedFailure::reply(c.payload));
        LeaderboardSheet* sheet = open();
        auto* top = sheet->topLevelTab()->loadView();
        auto* speed = sheet->speedrunTab()->loadView();
        ASSERT_TRUE(waitFor([&] { return settled(top); }));
        // Only the payload with a record contains "Ash", which selects the expectation for the Top
        // Level tab.
        if (c.payload.find("Ash") == std::string::npos) {
            EXPECT_EQ(top->shownName(), QStringLiteral("hint"));
            EXPECT_EQ(hintOf(top), QStringLiteral("No records yet"));
        } else {
            EXPECT_EQ(top->shownName(), QStringLiteral("content"));
        }
        EXPECT_EQ(speed->shownName(), QStringLiteral("hint"));
        EXPECT_EQ(hintOf(speed), QStringLiteral("No character has reached level 100 yet"));
        navigator->pop();
        pump();
    }
}

TEST_F(LeaderboardSheetTest, SignedOutBothTabsFailAndRetryFailsTheSameWayWithoutCalling) {
    // Set before opening, because the first load already asks for a session.
    signedOut = true;
    LeaderboardSheet* sheet = open();
    auto* top = sheet->topLevelTab()->loadView();
    ASSERT_TRUE(waitFor([&] { return settled(top); }));
    EXPECT_EQ(top->shownName(), QStringLiteral("error"));
    EXPECT_EQ(sheet->speedrunTab()->loadView()->shownName(), QStringLiteral("error"));
    click(top->findChild<QWidget*>(QStringLiteral("leaderboard-retry")));
    ASSERT_TRUE(waitFor([&] { return settled(top); }));
    EXPECT_EQ(top->shownName(), QStringLiteral("error"));
    // Covers the first load and the retry: without a session neither sends anything to the peer.
    EXPECT_TRUE(peer_.callsTo("top_level").empty());
}

TEST_F(LeaderboardSheetTest, AHugeTopLevelIsCappedAndItsEntriesAreMadeOnDemand) {
    // The level is the largest 32-bit signed integer, written with a decimal point. Without a cap
    // it would mean over two billion rows.
    peer_.inject("top_level", InjectedFailure::reply(R"({"records":[{"rank":1,"name":"Ash","lv":2147483647.0}]})"));
    LeaderboardSheet* sheet = open();
    auto* speed = sheet->speedrunTab();
    ASSERT_TRUE(waitFor([&] { return settled(speed->loadView()); }));
    // Levels from the cap down to 100 inclusive make cap - 99 rows, which is 9,901 for a cap of
    // 10,000.
    EXPECT_EQ(speed->levelModel()->rowCount(), sheets::kMaxListedLevel - 99);
    EXPECT_EQ(speed->levelModel()->index(0, 0).data().toString(), QStringLiteral("Level 10000"));
    EXPECT_EQ(speed->levelModel()->index(speed->levelModel()->rowCount() - 1, 0).data().toString(),
              QStringLiteral("Level 100"));
}

TEST_F(LeaderboardSheetTest, ClosingWithARequestInFlightDropsItsResult) {
    peer_.inject("top_level", InjectedFailure::hang());
    LeaderboardSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    click(sheet->findChild<QWidget*>(QStringLiteral("leaderboard-close")));
    // The sheet has to be destroyed before the hanging call is released, or the result would still
    // find a living sheet and the test would prove nothing.
    ASSERT_TRUE(waitFor([&] { return navigator->findChild<QWidget*>(QStringLiteral("leaderboardSheet")) == nullptr; }));
    peer_.releaseHangs();
    ASSERT_TRUE(waitFor([&] { return peer_.hangingCalls() == 0; }));
    pump();  // the late failure finds no sheet
}

TEST_F(LeaderboardSheetTest, ScreenshotsInEveryLanguage) {
    // At level 102 Ash needs 7,300 s and Kite 3,725 s, so the speedrun shot lists Kite first while
    // the ranking shot starts with Ash. Bo at 88 appears only in the ranking.
    character(session(), QStringLiteral("Ash"), 103, {{102, 7'300'000}});
    character(session(), QStringLiteral("Bo"), 88);
    character(signIn("player-two-uid"), QStringLiteral("Kite"), 102, {{102, 3'725'000}});
    for (l10n::Lang lang : {l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh}) {
        LeaderboardSheet* sheet = open(lang);
        ASSERT_TRUE(waitFor([&] { return settled(sheet->topLevelTab()->loadView()); }));
        save(QStringLiteral("leaderboard_top"), lang);
        sheet->selectTab(1);
        pump();
        save(QStringLiteral("leaderboard_levels"), lang);
        // Chosen by level, not by row index.
        sheet->speedrunTab()->select(102);
        ASSERT_TRUE(waitFor([&] { return settled(sheet->speedrunTab()->detail()->loadView()); }));
        save(QStringLiteral("leaderboard_speedrun"), lang);
        navigator->pop();
        pump();
    }
}

}  // namespace
