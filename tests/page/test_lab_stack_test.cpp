// The test lab and a scenario page over the local stack.
#include <QAbstractButton>
#include <QLabel>

#include "features/test_lab/test_lab_page.h"
#include "features/test_lab/test_scenario_page.h"
#include "ui/progress_ring.h"
#include "page_stack_fixture.h"
#include "services/local_prefs.h"
#include "storage/in_memory_key_value_store.h"

namespace {

using testing_support::runTask;

// Runs the lab page and a scenario page against the fixture's character repository, zone session
// and zone peer. Each test opens a page in the navigator, clicks its buttons, waits for the
// asynchronous result, then checks the widgets, the stored characters or the lines the peer
// received. Navigation requests are only recorded in `locations`, so no other page opens by them.
// Preferences sit on a store owned by the fixture, which lets a test replace the preferences
// object and act as a second run of the program.
class TestLabStack : public page_test::PageStackTest {
protected:
    std::shared_ptr<test_lab::TestLabDeps> labDeps() {
        auto deps = std::make_shared<test_lab::TestLabDeps>();
        deps->clock = &zoneClock;
        deps->scheduler = &zoneClock;
        deps->zone = zone;
        deps->characterRepository = [this] { return characters; };
        deps->go = [this](const QString& location) { locations.push_back(location); };
        deps->developerTools = true;
        deps->rasterView = true;
        // A raw pointer: pages built on these deps must be gone before `openPrefs` replaces the
        // object.
        deps->prefs = prefs.get();
        return deps;
    }

    /// The application's preferences as a new run opens them, on the same store.
    void openPrefs() {
        // Only the wrapper is new; the opener hands it the same store, so what an earlier run
        // wrote can be read again.
        prefs = std::make_unique<core::LocalPrefs>(
            [this]() -> QCoro::Task<core::PreferencesOpen> { co_return core::PreferencesOpen{&prefsStore, {}}; });
        // Runs the load to its end, so a lab opened next finds the preferences ready.
        runTask(prefs->init());
    }
    void SetUp() override {
        PageStackTest::SetUp();
        openPrefs();
    }

    // Replaces the navigator, so a lab pointer from an earlier call must not be used afterwards.
    test_lab::TestLabPage* openLab() {
        navigator = std::make_unique<ui::Navigator>();
        navigator->resize(1280, 720);
        navigator->show();
        auto* lab = new test_lab::TestLabPage(labDeps());
        navigator->push(ui::RouteOptions{}, lab);
        pump();
        return lab;
    }

    // Declared before `prefs` so that it is destroyed after it, since the preferences point into
    // this store.
    storage::InMemoryKeyValueStore prefsStore;
    std::unique_ptr<core::LocalPrefs> prefs;

    // Looks only in the route on top: while the confirmation is open its button is found here, and
    // the lab's own widgets are not. Gives null when there is no route or no such widget; the
    // navigator itself must exist.
    template <typename W = QWidget>
    W* find(const QString& name) const {
        const ui::Route* top = navigator->top();
        return top ? top->content()->findChild<W*>(name) : nullptr;
    }

    // Clicks reset and then confirms, but returns before the deletion has finished; the caller
    // waits for a bot with another id.
    void reset() {
        QTest::mouseClick(navigator->top()->content()->findChild<QAbstractButton*>("testLabReset"), Qt::LeftButton);
        pump();
        ASSERT_NE(find<QAbstractButton>("resetBotConfirm"), nullptr);
        QTest::mouseClick(find<QAbstractButton>("resetBotConfirm"), Qt::LeftButton);
    }

    // A failed listing comes back as an empty list.
    QList<character::Character> list() {
        const auto listed = runTask(characters->list());
        return listed ? listed.value().characters : QList<character::Character>{};
    }
};

TEST_F(TestLabStack, makesTheBotOnlyWhenAskedAndOpensAScenarioForIt) {
    test_lab::TestLabPage* lab = openLab();
    ASSERT_TRUE(waitReal([&] { return find("testLabNoBot") != nullptr; }));
    // The one character is the fixture's own, there before the lab opens.
    EXPECT_EQ(list().size(), 1) << "opening the lab creates nothing";
    QTest::mouseClick(find<QAbstractButton>("testLabCreateBot"), Qt::LeftButton);
    ASSERT_TRUE(waitReal([&] { return find("testLabBotBar") != nullptr; }));
    ASSERT_TRUE(lab->bot());
    // The label holds several lines; section 0 to 0 on the line break keeps the first.
    EXPECT_EQ(find<QLabel>("testLabBotBar")->text().section('\n', 0, 0), "🤖 bot character: bot_lab (Female)");
    EXPECT_EQ(find<QLabel>("lastRun_auto-hunt")->text(), "🕒 0 entries");
    QWidget* card = find("scenarioCard_auto-hunt");
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(locations, QStringList{"/test/auto-hunt/" + lab->bot()->id()});
    QDir().mkpath(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR));
    navigator->grab().save(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR "/test_lab.png"));
}

TEST_F(TestLabStack, resetDeletesOnlyABotTheLabMadeAndMakesANewOne) {
    // Made through the repository and not by the lab's button, so the lab finds it by name but has
    // no record of having made it.
    const auto foreign = runTask(characters->create(character::CharacterGender::male, QStringLiteral("bot_lab")));
    ASSERT_TRUE(foreign.ok());
    test_lab::TestLabPage* lab = openLab();
    ASSERT_TRUE(waitReal([&] { return find("testLabBotBar") != nullptr; }));
    QTest::mouseClick(lab->findChild<QAbstractButton*>("testLabReset"), Qt::LeftButton);
    pump();
    ASSERT_NE(find<QAbstractButton>("resetBotConfirm"), nullptr);
    QTest::mouseClick(find<QAbstractButton>("resetBotConfirm"), Qt::LeftButton);
    // The snack bar marks the end of the refused reset; counting before it appears could miss a
    // late deletion.
    ASSERT_TRUE(waitReal([&] { return navigator->currentSnackBar() != nullptr; }));
    // Two are the fixture's character and the foreign bot.
    EXPECT_EQ(list().size(), 2) << "a bot_lab the lab did not make is never deleted";

    ASSERT_TRUE(runTask(characters->remove(foreign.value())).ok());
    // The repository changed behind the page's back, so the lab must read the list again before it
    // offers the create button.
    runTask(lab->reload());
    ASSERT_NE(find<QAbstractButton>("testLabCreateBot"), nullptr);
    QTest::mouseClick(find<QAbstractButton>("testLabCreateBot"), Qt::LeftButton);
    ASSERT_TRUE(waitReal([&] { return lab->bot().has_value(); }));
    const QString first = lab->bot()->id();
    QTest::mouseClick(lab->findChild<QAbstractButton*>("testLabReset"), Qt::LeftButton);
    pump();
    QTest::mouseClick(find<QAbstractButton>("resetBotConfirm"), Qt::LeftButton);
    // The bot can be absent between the deletion and the creation, so its presence is tested
    // before its id is read.
    ASSERT_TRUE(waitReal([&] { return lab->bot() && lab->bot()->id() != first; }));
    const auto now = list();
    EXPECT_EQ(now.size(), 2) << "the old bot went and a new one came";
    EXPECT_EQ(std::count_if(now.begin(), now.end(), [&](const auto& c) { return c.id() == first; }), 0);
}

TEST_F(TestLabStack, resetInALaterRunDeletesTheBotAnEarlierRunMade) {
    test_lab::TestLabPage* lab = openLab();
    ASSERT_TRUE(waitReal([&] { return find("testLabNoBot") != nullptr; }));
    QTest::mouseClick(find<QAbstractButton>("testLabCreateBot"), Qt::LeftButton);
    ASSERT_TRUE(waitReal([&] { return lab->bot().has_value(); }));
    const QString made = lab->bot()->id();

    // The program starts again: new preferences on the same store, a new lab.
    navigator.reset();
    pump();
    openPrefs();
    lab = openLab();
    ASSERT_TRUE(waitReal([&] { return lab->bot().has_value(); }));
    reset();
    ASSERT_TRUE(waitReal([&] { return lab->bot() && lab->bot()->id() != made; })) << "the old bot went, a new one came";
    const auto now = list();
    EXPECT_EQ(std::count_if(now.begin(), now.end(), [&](const auto& c) { return c.id() == made; }), 0);
}

TEST_F(TestLabStack, aScenarioPageInjectsOnce1500msAfterConnectingAndGoesBackToTheLab) {
    const auto bot = runTask(characters->create(character::CharacterGender::female, QStringLiteral("bot_lab")));
    ASSERT_TRUE(bot.ok());
    navigator = std::make_unique<ui::Navigator>();
    navigator->resize(1280, 720);
    navigator->show();
    auto* page = static_cast<test_lab::TestScenarioPage*>(
        test_lab::buildScenarioPage(QStringLiteral("manual-wasd"), bot.value().id(), labDeps()));
    ASSERT_NE(page, nullptr);
    navigator->push(ui::RouteOptions{}, page);
    // The run is noted when the page opens, before any connection exists.
    EXPECT_TRUE(test_lab::lastScenarioRunAt().contains("manual-wasd"));
    // Until the game object exists the page shows a spinning ring over its entering text.
    QWidget* loading = page->findChild<QWidget*>(QStringLiteral("scenarioLoading"));
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isVisible());
    EXPECT_NE(loading->findChild<ui::ProgressRing*>(), nullptr);
    ASSERT_TRUE(runUntil([&] { return connected() && page->game() && page->game()->selfState(); }));
    EXPECT_FALSE(loading->isVisible()) << "the ring goes once the game shows";
    const auto hello = zonePeer->receivedOfKind("HELLO");
    ASSERT_EQ(hello.size(), 1);
    auto autoLines = [&] { return zonePeer->receivedOfKind("AUTO").size(); };
    EXPECT_EQ(autoLines(), 0);
    // Passes the 1500 ms delay by 100 ms, so the single injection has happened by the next check.
    run(1600);
    EXPECT_EQ(autoLines(), 1);
    EXPECT_EQ(zonePeer->receivedOfKind("AUTO").value(0).line, "AUTO 0");
    EXPECT_TRUE(page->statusLine().endsWith("inject DONE")) << page->statusLine().toStdString();
    // Twice the delay again, long enough for a repeating script to send a second AUTO.
    run(3000);
    EXPECT_EQ(autoLines(), 1) << "the script runs once";
    EXPECT_GE(zonePeer->receivedOfKind("PROGREQ").size(), 1);
    // The world's map load ends before the page goes: left running, its frames would outlive the test.
    ASSERT_TRUE(runUntil([&] { return page->game()->isoWorld().isLoaded(); }));
    QDir().mkpath(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR));
    navigator->grab().save(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR "/scenario_manual_wasd.png"));
    QTest::mouseClick(page->findChild<QAbstractButton*>("scenarioBack"), Qt::LeftButton);
    EXPECT_EQ(locations, QStringList{"/test"});
    // Gives the page's goodbye time to reach the peer before it is counted.
    run(500);
    EXPECT_GE(zonePeer->receivedOfKind("BYE").size(), 1);
}

}  // namespace
