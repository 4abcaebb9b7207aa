// Narration rules firing on game events under the manual clock: once and cooldown, the queue with its
// time to live, goals, languages, the subtitle, the idle watch, and newer rule sets from the web host.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "base/event_loop.h"
#include "base/manual_clock.h"
#include "scripted_speech.h"
#include "services/narration/narration_bubble.h"
#include "services/narration/narration_controller.h"
#include "services/voice/eluma_voice_controller.h"
#include "storage/in_memory_key_value_store.h"
#include "web_host/web_host_peer.h"

using namespace companion;
using companion_test::ScriptedSpeech;

namespace {

// Sends game events to a narration controller and checks the lines spoken, the goals set, the
// queue and the saved marks. The fixture writes these rules as the shipped set, starts a web peer
// and builds the controller over scripted speech. A test enters the game first, since earlier
// events are dropped. Cooldowns, expiry and the idle watch move only when a test advances the
// manual clock, and settle then runs the posted work. The remote tests serve other rule sets and
// check which one ends up in use and cached.
constexpr const char* kRules = R"(
version: 3
rules:
  - id: welcome
    trigger: game_enter
    say: 어서 와, {name}!
    once: true
  - id: low
    trigger: low_hp
    say: 조심해, HP가 낮아!
    cooldown_sec: 60
    priority: 10
  - id: low_any
    trigger: low_hp
    say: 물약을 마셔!
  - id: goal_only
    trigger: level_up
    set_goal: 레벨 {level} 넘기기
  - id: blocked
    trigger: dungeon_blocked
    say: 레벨 {required_level} 이 되면 들어갈 수 있어.
    channel: bubble
  - id: quiet
    trigger: idle
    say: 조용하네. {recommend_zones} 어때?
    recommend_zones: [practice, nowhere]
  - id: follow
    trigger: nearby_player
    say: 근처에 {name} 님이 있어.
    set_goal: "{name} 따라가기"
)";

class FakeGame final : public NarrationGame {
public:
    // Reads the fields at each call, so a test can change the name between two events and the next
    // line is filled with the new one.
    NarrationContext buildNarrationContext() const override {
        NarrationContext context;
        context.values.insert(QStringLiteral("name"), name);
        context.values.insert(QStringLiteral("level"), static_cast<qint64>(level));
        return context;
    }
    void setPlayerGoal(const QString& goal, const std::optional<QString>& note) override {
        // Goal and note are joined into one string, so a match with the bare goal also shows that
        // no note came with it.
        goals.append(goal + note.value_or(QString()));
    }
    QString name = QStringLiteral("하루");
    int level = 12;
    QStringList goals;
};

class NarrationTest : public ::testing::Test {
protected:
    NarrationTest() {
        QFile asset(dir.filePath(QStringLiteral("narration.yaml")));
        if (asset.open(QIODevice::WriteOnly)) asset.write(kRules);
        // The peer listens before the controller is built, because dependencies() takes the web
        // address from it.
        web.listen();
        narration.emplace(dependencies());
    }
    // A method, so that a test can build a second controller over the same folder and preferences,
    // as a new run would. The two callbacks at the end read their flags when called, so a sheet
    // can open or the game can end in the middle of a test.
    NarrationController::Dependencies dependencies() {
        return {voice,
                bubble,
                preferences,
                clock,
                clock,
                assistantOn,
                network,
                dir.filePath(QStringLiteral("narration.yaml")),
                dir.filePath(QStringLiteral("support")),
                QUrl(web.baseUrl()),
                false,
                [this] { return sheetOpen; },
                [this]() -> NarrationGame* { return gameActive ? &game : nullptr; }};
    }
    void settle() {
        // Several passes, because the work run by one flush may post more.
        for (int i = 0; i < 8; ++i) base::flushPostedEvents();
    }
    void enter(const QString& characterId) {
        auto entering = narration->onGameEnter(characterId, game);
        settle();
    }

    QTemporaryDir dir;
    testpeers::WebHostPeer web;
    QNetworkAccessManager network;
    base::ManualClock clock;
    ScriptedSpeech speech;
    storage::InMemoryKeyValueStore preferences;
    base::ValueNotifier<bool> assistantOn{true};
    ElumaVoiceController voice{{speech, preferences, clock, clock, assistantOn, QStringLiteral("ko")}};
    NarrationBubble bubble{clock};
    bool sheetOpen = false;
    bool gameActive = true;
    FakeGame game;
    // Declared last and so destroyed first, while the members it was built from still exist. Being
    // optional, it can also be ended and rebuilt inside a test.
    std::optional<NarrationController> narration;
};

TEST_F(NarrationTest, aOnceRuleFiresOncePerCharacter) {
    enter(QStringLiteral("c1"));
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("어서 와, 하루!")});
    ASSERT_TRUE(bubble.current().value());
    EXPECT_EQ(bubble.current().value()->text, QStringLiteral("어서 와, 하루!"));
    // The mark is saved under both the character and the rule, so c1 is not greeted again below
    // while c2 still is.
    EXPECT_EQ(preferences.contents().value(QStringLiteral("narr_once_c1_welcome")), QStringLiteral("true"));
    EXPECT_EQ(preferences.contents().value(QStringLiteral("narr_seen_c1")), QStringLiteral("true"));
    enter(QStringLiteral("c1"));
    EXPECT_EQ(speech.spoken.size(), 1);
    enter(QStringLiteral("c2"));
    EXPECT_EQ(speech.spoken.size(), 2);
}

TEST_F(NarrationTest, aRuleInItsCooldownGivesWayToTheNextOne) {
    enter(QStringLiteral("c1"));
    speech.spoken.clear();
    narration->onLowHp(game);
    settle();
    // 59 seconds is inside the 60 second cooldown of the rule with priority 10, so the second
    // low-HP rule speaks instead. Two seconds later, at 61, the first one is free again.
    clock.advance(59'000);
    narration->onLowHp(game);
    settle();
    clock.advance(2'000);
    narration->onLowHp(game);
    settle();
    QStringList lowHpLines = speech.spoken;
    lowHpLines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("조용하네")); });  // idle lines
    EXPECT_EQ(lowHpLines, (QStringList{QStringLiteral("조심해, HP가 낮아!"), QStringLiteral("물약을 마셔!"),
                                       QStringLiteral("조심해, HP가 낮아!")}));
}

TEST_F(NarrationTest, aQueuedRuleIsNotQueuedTwiceAndExpiresBehindAnOpenSheet) {
    enter(QStringLiteral("c1"));
    speech.spoken.clear();
    // While a sheet is open the line waits in the queue. The second event leaves the count at one:
    // the waiting rule is not added again, and the other low-HP rule does not join it.
    sheetOpen = true;
    narration->onLowHp(game);
    settle();
    narration->onLowHp(game);
    settle();
    EXPECT_EQ(narration->queuedJobs(), 1);
    // This outlasts the job's time to live, so it leaves the queue although the sheet is still
    // open.
    clock.advance(8'500);
    settle();
    EXPECT_EQ(narration->queuedJobs(), 0);
    // Closing the sheet shows that the job is really gone and was not just held back.
    sheetOpen = false;
    clock.advance(1'000);
    settle();
    EXPECT_TRUE(speech.spoken.isEmpty());
    // Not committed: the rule fires again at once, outside any cooldown.
    narration->onLowHp(game);
    settle();
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("조심해, HP가 낮아!")});
}

TEST_F(NarrationTest, aGoalOnlyRuleSetsTheGoalWithoutSayingAnything) {
    enter(QStringLiteral("c1"));
    speech.spoken.clear();
    narration->onLevelUp(game);
    settle();
    // The placeholder takes level 12 from the fake game, and the goal is set without a job being
    // left in the queue.
    EXPECT_EQ(game.goals, QStringList{QStringLiteral("레벨 12 넘기기")});
    EXPECT_EQ(narration->queuedJobs(), 0);
    EXPECT_TRUE(speech.spoken.isEmpty());
}

TEST_F(NarrationTest, eventsBeforeTheFirstGameEntryAreDropped) {
    // The rules have two entries for low HP, so the silence comes from the missing game entry and
    // not from a lack of rules.
    narration->onLowHp(game);
    settle();
    EXPECT_EQ(narration->queuedJobs(), 0);
    EXPECT_TRUE(speech.spoken.isEmpty());
}

TEST_F(NarrationTest, aBubbleLineIsShownAndCommittedWhileTheCompanionSpeaks) {
    enter(QStringLiteral("c1"));
    // Keeps another line playing, so the voice is busy when the next event comes.
    speech.holdPlayback = true;
    auto speaking = voice.speak(QStringLiteral("다른 말"));
    settle();
    ASSERT_EQ(voice.state().value(), ElumaVoiceState::speaking);
    // This rule goes to the bubble only, so it does not wait for the voice; the argument 20 fills
    // the required level.
    narration->onDungeonBlocked(game, 20);
    settle();
    ASSERT_TRUE(bubble.current().value());
    EXPECT_EQ(bubble.current().value()->text, QStringLiteral("레벨 20 이 되면 들어갈 수 있어."));
    EXPECT_EQ(narration->queuedJobs(), 0);
    QCoro::waitFor(voice.stopSpeaking());
    settle();  // the stopped line ends
}

TEST_F(NarrationTest, withoutTheServiceANonKoreanLineIsDroppedAndStaysUnspent) {
    // The rules are written in Korean, so an English line needs the chat-completion service, which
    // this fixture does not set up. The once mark is saved only for a line that was delivered, so
    // the greeting is still available later.
    voice.setGameLang(QStringLiteral("en"));
    enter(QStringLiteral("c1"));
    EXPECT_TRUE(speech.spoken.isEmpty());
    EXPECT_EQ(narration->queuedJobs(), 0);
    EXPECT_FALSE(preferences.contents().contains(QStringLiteral("narr_once_c1_welcome")));
}

// A line or goal that the game's values fill past a line's length is neither said nor set, and the rule
// stays unspent; within the bound the same rules speak and set the goal.
TEST_F(NarrationTest, aRuleFilledPastALineIsRefused) {
    // With 400 letters the greeting has 407 characters and is spoken. With 500 letters below it
    // has 507 and is refused, while the remote cases accept a line of exactly 500.
    game.name = QString(400, u'n');
    enter(QStringLiteral("c1"));
    narration->onNearbyPlayer(game);
    settle();
    EXPECT_EQ(speech.spoken, (QStringList{"어서 와, " + game.name + "!", "근처에 " + game.name + " 님이 있어."}));
    EXPECT_EQ(game.goals, QStringList{game.name + " 따라가기"});

    game.name = QString(500, u'n');
    speech.spoken.clear();
    game.goals.clear();
    enter(QStringLiteral("c2"));  // a new character: no cooldown holds the nearby rule back
    narration->onNearbyPlayer(game);
    settle();
    // The nearby rule has both a line and a goal, and the refusal covers both: neither is carried
    // out alone.
    EXPECT_TRUE(speech.spoken.isEmpty());
    EXPECT_TRUE(game.goals.isEmpty());
    EXPECT_EQ(narration->queuedJobs(), 0);
    EXPECT_FALSE(preferences.contents().contains(QStringLiteral("narr_once_c2_welcome")));
}

TEST_F(NarrationTest, aQuietSpellOfTwentySecondsRaisesTheIdleRule) {
    enter(QStringLiteral("c1"));
    clock.advance(30'000);  // the welcome subtitle is gone by now
    speech.spoken.clear();
    clock.advance(20'000);
    settle();
    // A known zone id is shown by its display name, an unknown one is kept as written, and the two
    // are joined by a comma.
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("조용하네. 연습 사냥터, nowhere 어때?")});
    gameActive = false;
    // Once there is no active game, the watch ends by itself within these five seconds.
    clock.advance(5'000);
    EXPECT_FALSE(narration->idleWatchRunning());
}

struct DurationCase {
    int length;
    int ms;
};

TEST(NarrationBubbleDuration, growsWithTheTextWithinItsBounds) {
    // The growth flattens at the upper bound: the 90 characters from 10 to 100 add 9500 ms, but
    // the next 200 add only 8500.
    for (const DurationCase c : {DurationCase{10, 4000}, DurationCase{100, 13500}, DurationCase{300, 22000}})
        EXPECT_EQ(NarrationBubble::durationMs(QString(c.length, 'a')), c.ms) << c.length;
}

// ---- rule sets from the web host ----

struct RemoteCase {
    const char* name;
    QByteArray document;
    int versionAfter;
    bool cached;

    // GoogleTest finds this by its name and prints the case name in a failure instead of the raw
    // bytes of the struct.
    friend void PrintTo(const RemoteCase& c, std::ostream* out) { *out << c.name; }
};

/// A newer set whose game-entry line names one landmark of `idLength` characters `placeholders` times.
QByteArray zoneFlood(int idLength, int placeholders, const QByteArray& version = "5") {
    // An unknown zone id stands for itself in the filled line, so its length is idLength times
    // placeholders: 100 and 5 give 500 characters. The version goes in as raw text, which lets a
    // caller pass a hexadecimal number or a quoted string.
    return R"({"version": )" + version + R"(, "rules": [{"id": "w", "trigger": "game_enter", "recommend_zones": [")" +
           QByteArray(idLength, 'z') + R"("], "say": ")" + QByteArray("{recommend_zones}").repeated(placeholders) +
           R"("}]})";
}

class NarrationRemoteTest : public NarrationTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(NarrationRemoteTest, onlyANewerCleanSetReplacesTheOneInUse) {
    web.serve(QStringLiteral("/config/narration.json"), GetParam().document);
    QCoro::waitFor(narration->initOta());
    // The shipped rules have version 3, so 3 afterwards means that the served set was refused. A
    // refused set must not leave a cache file either, or it would be there for the next start.
    EXPECT_EQ(narration->config().version, GetParam().versionAfter);
    EXPECT_EQ(QFile::exists(narration->cachePath()), GetParam().cached);
}

// The length rows lie on both sides of the limit: 5 times 100 is accepted, 6 times 100 is not.
// 2147483648 and 0x80000000 are the same number, one more than a signed 32-bit integer can hold.
// An equal version is refused as well, because a set has to be newer.
INSTANTIATE_TEST_SUITE_P(
    Documents, NarrationRemoteTest,
    ::testing::Values(
        RemoteCase{"newer", R"({"version": 5, "rules": [{"id": "w", "trigger": "game_enter", "say": "안녕"}]})", 5, true},
        RemoteCase{"sameVersion", R"({"version": 3, "rules": [{"id": "w", "trigger": "game_enter", "say": "안녕"}]})", 3,
                   false},
        RemoteCase{"withAWarning",
                   R"({"version": 9, "rules": [{"id": "w", "trigger": "no_such_trigger", "say": "안녕"}]})", 3, false},
        RemoteCase{"notADocument", "<html>", 3, false},
        RemoteCase{"aLineWithinALine", zoneFlood(100, 5), 5, true},
        RemoteCase{"aLandmarkRepeatedPastALine", zoneFlood(100, 6), 3, false},
        RemoteCase{"aLandmarkPastALine", zoneFlood(40'000, 1), 3, false},
        RemoteCase{"aVersionPastTheLargest", zoneFlood(1, 1, "2147483648"), 3, false},
        RemoteCase{"aHexVersionPastTheLargest", zoneFlood(1, 1, "0x80000000"), 3, false},
        RemoteCase{"aTextVersionPastTheLargest", zoneFlood(1, 1, R"("9999999999")"), 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A newer set behind a redirect to another origin is not fetched: the set in use stays.
TEST_F(NarrationTest, aRuleSetRedirectedElsewhereIsNotFetched) {
    testpeers::WebHostPeer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    const QString path = QStringLiteral("/config/narration.json");
    elsewhere.serve(path, R"({"version": 7, "rules": [{"id": "w", "trigger": "game_enter", "say": "안녕"}]})");
    web.inject(path, {testpeers::WebHostFault::Kind::redirect, 0, 0, 1, {},
                      QStringLiteral("http://localhost:%1").arg(elsewhere.port()) + path});
    QCoro::waitFor(narration->initOta());
    EXPECT_EQ(narration->config().version, 3);
    // The empty log shows that the redirect was not followed at all, rather than followed and its
    // answer thrown away.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(NarrationTest, theCachedNewerSetIsUsedAtTheNextStart) {
    web.serve(QStringLiteral("/config/narration.json"),
              R"({"version": 6, "rules": [{"id": "w", "trigger": "game_enter", "say": "다시 왔네"}]})");
    QCoro::waitFor(narration->initOta());
    ASSERT_EQ(narration->config().version, 6);
    // With the document gone from the web host, the second run can get version 6 only from the
    // cache.
    web.remove(QStringLiteral("/config/narration.json"));
    narration.reset();  // the next run
    narration.emplace(dependencies());
    QCoro::waitFor(narration->initOta());
    EXPECT_EQ(narration->config().version, 6);
    enter(QStringLiteral("c1"));
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("다시 왔네")});
}

// A set cached by an earlier run is checked as a download is before it is used: one whose line runs past
// a line's length is not, and the shipped rules stay in use.
TEST_F(NarrationTest, aCachedSetIsCheckedAgainAtStart) {
    // Opening a file for writing does not create its folder, so the folder is made first.
    QDir().mkpath(dir.filePath(QStringLiteral("support")));
    QFile cache(narration->cachePath());
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    // The line would be 1,000 times 50, that is 50,000 characters. Version 6 is newer than the
    // shipped 3, so it is the length that keeps this set out.
    cache.write(zoneFlood(1'000, 50, "6"));
    cache.close();
    QCoro::waitFor(narration->initOta());
    EXPECT_EQ(narration->config().version, 3);
    enter(QStringLiteral("c1"));
    // The greeting comes from the shipped rules, so they still work after the cached set was
    // refused.
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("어서 와, 하루!")});
}

}  // namespace
