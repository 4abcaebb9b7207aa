// Characters and expeditions through the repositories against the game-server peer.
#include <gtest/gtest.h>

#include <QTimer>

#include "base/log.h"
#include "game_data/world_metrics.h"
#include "game_server_fixture.h"
#include "nakama/auth_header.h"
#include "state/character_repository.h"
#include "state/characters_loader.h"
#include "state/expedition_repository.h"

namespace gameserver_test {
namespace {

using character::Character;
using character::CharacterGender;
using game_server_peer::InjectedFailure;

// The experience curve at its initial parameters.
int testLevelFromXp(std::int64_t xp) { return core::XpCurve::instance().lvFromXp(xp); }

// Base fixture for the character, loader and expedition tests. Its helpers go either through the
// repository, as the client would, or straight into the peer's storage, so a test can set up data
// that no client call wrote.
class CharacterRepositoryTest : public GameServerTest {
protected:
    // Builds a new repository on each call over whatever session() returns at that moment, so a
    // call made after a session change picks up the new one. Tests that need short deadlines pass
    // their own timeouts.
    std::shared_ptr<state::CharacterRepository> repository(state::CharacterRepositoryTimeouts timeouts = {}) {
        return std::make_shared<state::CharacterRepository>(*client_, session(), clock_, testLevelFromXp, timeouts);
    }

    // Creates a character through the real call and hands it back for later steps. A gtest ASSERT
    // cannot be used in a function that returns a value, hence the EXPECT with the failure text
    // attached.
    Character create(const QString& name, CharacterGender gender = CharacterGender::female) {
        const auto created = run(repository()->create(gender, name));
        EXPECT_TRUE(created) << created.failure().text().toStdString();
        return *created;
    }

    // Stores the raw JSON under the character's id and the session's user, bypassing the
    // repository. The text is not checked here, so tests can plant wrongly typed values.
    void putProgression(const Character& character, const std::string& value) {
        peer_.putObject({"character_progression", character.id().toStdString(), session().userId().toStdString(),
                         value, 1, 0});
    }
};

TEST_F(CharacterRepositoryTest, CreateUpdateListAndDelete) {
    const Character aria = create(QStringLiteral("Aria"));
    EXPECT_EQ(aria.name(), QStringLiteral("Aria"));
    EXPECT_EQ(aria.gender(), CharacterGender::female);
    // No progression object exists for a new character, so its level is the fallback of 1.
    EXPECT_EQ(aria.level(), 1);
    EXPECT_GT(aria.createdAt(), 0);

    // copyWith replaces the name alone. The id stays the same, which is how the peer knows this is
    // a rename and not another character.
    const auto updated = run(repository()->update(aria.copyWith({.name = QStringLiteral("Arya")})));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->name(), QStringLiteral("Arya"));
    EXPECT_EQ(updated->id(), aria.id());

    create(QStringLiteral("Bram"), CharacterGender::male);
    auto listing = run(repository()->list());
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->characters.size(), 2);
    // The renamed character still comes first: the list follows creation order here, and an update
    // does not move an entry.
    EXPECT_EQ(listing->characters[0].name(), QStringLiteral("Arya"));
    EXPECT_EQ(listing->slotsUsed, 2);
    EXPECT_EQ(listing->slotsMax, 5);

    ASSERT_TRUE(run(repository()->remove(*updated)));
    // The listing is read again because the earlier result is a snapshot and does not change when
    // a character is removed.
    listing = run(repository()->list());
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->characters.size(), 1);
    EXPECT_EQ(listing->characters[0].name(), QStringLiteral("Bram"));
}

TEST_F(CharacterRepositoryTest, ThePeerKeepsFiveCharactersWithUniqueNames) {
    for (const char* name : {"One", "Two", "Three", "Four", "Five"}) create(QString::fromLatin1(name));
    // The name "Six" is unused, so the refusal can only come from the slot limit. Its message
    // reaches the caller unchanged.
    const auto sixth = run(repository()->create(CharacterGender::male, QStringLiteral("Six")));
    ASSERT_FALSE(sixth);
    EXPECT_EQ(sixth.failure().message, QStringLiteral("slot full"));

    const auto other = signIn("player-two-uid");  // names are unique across accounts
    // The second account has free slots, which leaves the name as the cause of failure. "one"
    // collides with the first account's "One", so the comparison ignores case. The temporary
    // repository lives until run() has finished, because both are in one full expression.
    const auto taken = run(state::CharacterRepository(*client_, other, clock_, testLevelFromXp)
                               .create(CharacterGender::male, QStringLiteral("one")));
    ASSERT_FALSE(taken);
    EXPECT_TRUE(taken.failure().is(nakama::StatusCode::alreadyExists));
}

TEST_F(CharacterRepositoryTest, LevelsComeFromOneBatchedProgressionRead) {
    const Character a = create(QStringLiteral("Ayla"));
    const Character b = create(QStringLiteral("Bo"));
    const Character c = create(QStringLiteral("Cid"));
    const Character d = create(QStringLiteral("Dov"));
    const Character e = create(QStringLiteral("Eun"));
    putProgression(a, R"({"total_xp":15000000,"lv":3})");  // total_xp wins over lv
    // A fractional level is cut, not rounded: 7.9 gives 7.
    putProgression(b, R"({"lv":7.9})");
    // Zero experience is a valid value and maps to level 1, the same level as a missing object
    // gives.
    putProgression(c, R"({"total_xp":0})");
    putProgression(d, R"({"total_xp":"many"})");  // wrong type: skipped
    // e has no progression object.
    peer_.clearCalls();

    const auto listing = run(repository()->list());
    ASSERT_TRUE(listing);
    // Keyed by name, so this comparison does not depend on the order of the listing.
    std::map<QString, std::int64_t> levels;
    for (const Character& character : listing->characters) levels[character.name()] = character.level();
    EXPECT_EQ(levels, (std::map<QString, std::int64_t>{{QStringLiteral("Ayla"), 121},
                                                        {QStringLiteral("Bo"), 7},
                                                        {QStringLiteral("Cid"), 1},
                                                        {QStringLiteral("Dov"), 1},
                                                        {QStringLiteral("Eun"), 1}}));
    // Five characters cost one storage read. A read per character would give the same levels but
    // fail here.
    EXPECT_EQ(peer_.callsTo("ReadStorageObjects").size(), 1u);

    // Both ends of the curve's first step, and its last level.
    putProgression(a, R"({"total_xp":1999})");
    // One point separates the levels: 1999 is still level 1 and 2000 is level 2.
    putProgression(b, R"({"total_xp":2000})");
    // This total is larger than a 32-bit integer can hold, so it also checks that experience stays
    // 64-bit from the JSON to the curve. The result stops at 999.
    putProgression(c, R"({"total_xp":99999999999})");
    const auto again = run(repository()->list());
    ASSERT_TRUE(again);
    // The indexes rely on creation order: 0 is Ayla, 1 is Bo and 2 is Cid.
    EXPECT_EQ(again->characters[0].level(), 1);
    EXPECT_EQ(again->characters[1].level(), 2);
    EXPECT_EQ(again->characters[2].level(), 999);
    (void)e;
}

TEST_F(CharacterRepositoryTest, AnExpiredSessionListsWithoutReadingLevels) {
    const Character a = create(QStringLiteral("Ayla"));
    // The stored level 9 makes the outcome visible: the listing would show 9 if the read took
    // place, and shows 1 because it is skipped.
    putProgression(a, R"({"lv":9})");
    // Forgets the calls made during setup, so the check at the end sees just those of the listing.
    peer_.clearCalls();
    expireSession();
    // The peer still accepts the token (its own clock); the client's clock says it has expired.
    const auto listing = run(repository()->list());
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->characters.size(), 1);
    EXPECT_EQ(listing->characters[0].level(), 1);
    EXPECT_TRUE(peer_.callsTo("ReadStorageObjects").empty());
}

TEST_F(CharacterRepositoryTest, AFailedOrSlowLevelReadLeavesLevelsAtOne) {
    const Character a = create(QStringLiteral("Ayla"));
    putProgression(a, R"({"lv":9})");
    // Status 14 is UNAVAILABLE in gRPC. The injection is used up by one call, so the next part of
    // the test has to inject again.
    peer_.inject("ReadStorageObjects", InjectedFailure::status(14));
    auto listing = run(repository()->list());
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->characters[0].level(), 1);

    peer_.inject("ReadStorageObjects", InjectedFailure::hang());
    // The level read has its own deadline. With 200 ms it ends long before the list's 10 s, and
    // the listing still succeeds with the characters it already has.
    listing = run(repository({.listMs = 10'000, .levelsMs = 200})->list());
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->characters[0].level(), 1);
}

// The list's 10 s deadline, made short here: a hung server fails the list with the deadline error
// while the UI thread's loop keeps turning.
TEST_F(CharacterRepositoryTest, AHungListFailsAtItsDeadlineWhileTheUiThreadRuns) {
    peer_.inject("character_list", InjectedFailure::hang());
    int ticks = 0;
    // A QTimer fires only when its thread's event loop runs, so the tick count shows whether the
    // wait blocked the thread.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    // The level deadline is set far above the list's, so an end after about 300 ms can come only
    // from the list deadline.
    const auto listing = run(repository({.listMs = 300, .levelsMs = 10'000})->list());
    ASSERT_FALSE(listing);
    EXPECT_TRUE(listing.failure().is(nakama::StatusCode::deadlineExceeded)) << listing.failure().text().toStdString();
    // A 10 ms timer could fire about 30 times in 300 ms. Asking for 5 leaves room for a slow
    // machine and still rules out a blocked loop.
    EXPECT_GE(ticks, 5);
}

TEST_F(CharacterRepositoryTest, ListReplyShapes) {
    struct Case {
        const char* name;
        std::string reply;
        bool ok;
        int count;
        int slotsUsed;
        int slotsMax;
    };
    // Missing parts get defaults, while wrongly typed parts fail the whole listing. Without
    // slotsUsed the number of characters is taken, so one character gives 1, and slotsMax falls
    // back to 5. A fractional count is cut: 2.7 becomes 2. The zeros in the failing rows are never
    // compared.
    const Case cases[] = {
        {"no payload", "", true, 0, 0, 5},
        {"no slot counts", R"({"characters":[{"id":"c1","name":"A","gender":"robot"}]})", true, 1, 1, 5},
        {"slot counts truncated", R"({"characters":[],"slotsUsed":2.7,"slotsMax":8})", true, 0, 2, 8},
        {"characters not a list", R"({"characters":{}})", false, 0, 0, 0},
        {"character not an object", R"({"characters":[5]})", false, 0, 0, 0},
        {"name not a text", R"({"characters":[{"id":"c1","name":3,"gender":"male"}]})", false, 0, 0, 0},
        {"slotsMax a text", R"({"characters":[],"slotsMax":"5"})", false, 0, 0, 0},
        {"not an object", R"([1,2])", false, 0, 0, 0},
        {"not JSON", R"({"characters":)", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The injected reply stands in for the peer's own answer to one call, so each case injects
        // anew and needs no stored characters.
        peer_.inject("character_list", InjectedFailure::reply(c.reply));
        const auto listing = run(repository()->list());
        // ASSERT, because the checks below dereference the listing and must not run if it failed
        // unexpectedly.
        ASSERT_EQ(listing.ok(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(listing->characters.size(), c.count);
        EXPECT_EQ(listing->slotsUsed, c.slotsUsed);
        EXPECT_EQ(listing->slotsMax, c.slotsMax);
    }
    // An unknown gender is accepted in a listing and read as male, and a missing creation time is
    // read as 0. The enter reply is stricter about a missing gender.
    peer_.inject("character_list", InjectedFailure::reply(R"({"characters":[{"id":"c1","name":"A","gender":"x"}]})"));
    const auto listing = run(repository()->list());
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->characters[0].gender(), CharacterGender::male);
    EXPECT_EQ(listing->characters[0].createdAt(), 0);
}

TEST_F(CharacterRepositoryTest, EnterGivesATicketToTheZone) {
    const Character a = create(QStringLiteral("Ayla"));
    const auto ticket = run(repository()->enter(a.id()));
    ASSERT_TRUE(ticket) << ticket.failure().text().toStdString();
    EXPECT_EQ(ticket->udpAddr.toStdString(), peer_.config().zoneUdpAddr);
    EXPECT_EQ(ticket->character.id(), a.id());
    // The character in the ticket carries no creation time, even though the one returned by
    // create() does. Code that needs it must keep the listed character.
    EXPECT_EQ(ticket->character.createdAt(), 0);
    EXPECT_EQ(ticket->accountId, session().userId());
    ASSERT_EQ(peer_.issuedNonces().size(), 1u);
    // The nonce must arrive exactly as the peer issued it, so it is compared with the peer's own
    // record.
    EXPECT_EQ(ticket->nonce.toStdString(), peer_.issuedNonces().front());

    const auto unknown = run(repository()->enter(QStringLiteral("nobody")));
    ASSERT_FALSE(unknown);
    EXPECT_TRUE(unknown.failure().is(nakama::StatusCode::notFound));
}

TEST_F(CharacterRepositoryTest, EnterRepliesAreCheckedStrictly) {
    // A valid character shared by most cases, so that each of those fails or passes because of the
    // fields appended after it.
    const std::string character = R"("character":{"id":"c1","name":"A","gender":"female"})";
    struct Case {
        const char* name;
        std::string reply;
        bool ok;
    };
    // accountId, nonce, mapId and lastPosition may be absent, but when present they must have the
    // right type. udp_addr, issuedAt and a full character are checked as well, and an issuedAt of
    // "1" is refused, not converted. Whole and fractional coordinates are both accepted, as in 1
    // and 2.5.
    const Case cases[] = {
        {"complete", "{" + character + R"(,"udp_addr":"127.0.0.1:9","accountId":"u","nonce":"n","issuedAt":1,"mapId":"m","lastPosition":{"x_cm":1,"y_cm":2.5}})", true},
        {"without account and nonce", "{" + character + R"(,"udp_addr":"a","issuedAt":1})", true},
        {"without issuedAt", "{" + character + R"(,"udp_addr":"a"})", false},
        {"issuedAt a text", "{" + character + R"(,"udp_addr":"a","issuedAt":"1"})", false},
        {"udp_addr a number", "{" + character + R"(,"udp_addr":7,"issuedAt":1})", false},
        {"nonce a number", "{" + character + R"(,"udp_addr":"a","nonce":5,"issuedAt":1})", false},
        {"mapId a number", "{" + character + R"(,"udp_addr":"a","issuedAt":1,"mapId":2})", false},
        {"lastPosition a list", "{" + character + R"(,"udp_addr":"a","issuedAt":1,"lastPosition":[]})", false},
        {"x_cm a text", "{" + character + R"(,"udp_addr":"a","issuedAt":1,"lastPosition":{"x_cm":"1"}})", false},
        {"character without gender", R"({"character":{"id":"c1","name":"A"},"udp_addr":"a","issuedAt":1})", false},
        {"no character", R"({"udp_addr":"a","issuedAt":1})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.inject("character_enter", InjectedFailure::reply(c.reply));
        // The id does not have to exist on the peer, since the injected reply answers in its
        // place.
        const auto ticket = run(repository()->enter(QStringLiteral("c1")));
        EXPECT_EQ(ticket.ok(), c.ok) << (ticket ? "" : ticket.failure().text().toStdString());
        // The cases share one loop, so the row is picked out by its name to check that absent
        // texts become empty ones.
        if (ticket && c.name == std::string("without account and nonce")) {
            EXPECT_TRUE(ticket->accountId.isEmpty());
            EXPECT_TRUE(ticket->nonce.isEmpty());
        }
    }
}

class CharactersLoaderTest : public CharacterRepositoryTest {
protected:
    // The account controller's part: refresh the session and rebuild the repository over it.
    void SetUp() override {
        // The base set-up has to come first, because repository() uses the client and session it
        // prepares.
        CharacterRepositoryTest::SetUp();
        current_ = repository();
    }

    // Follows the order the retry depends on: the session is replaced first, then the repository
    // is rebuilt, since repository() reads the session. If the refresh fails, both stay as they
    // were and the caller gets false.
    QCoro::Task<bool> refresh() {
        ++refreshes_;
        const auto refreshed = co_await client_->sessionRefresh(session(), {}, nakama::withDeadline(10'000));
        if (!refreshed) co_return false;
        session_ = *refreshed;
        current_ = repository();
        co_return true;
    }

    nakama::Result<character::CharacterListResult> load() {
        // The repository is passed as a function instead of a value, so the loader can ask again
        // after a refresh and get the one built over the new session.
        return run(state::loadCharacters([this] { return current_; }, [this] { return refresh(); }));
    }

    // Null stands for signed out.
    std::shared_ptr<const state::CharacterRepository> current_;
    int refreshes_ = 0;
};

TEST_F(CharactersLoaderTest, SignedOutGivesTheEmptyListingWithoutACall) {
    current_.reset();
    peer_.clearCalls();
    const auto listing = load();
    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->characters.isEmpty());
    EXPECT_EQ(listing->slotsMax, 5);
    EXPECT_TRUE(peer_.calls().empty());
}

TEST_F(CharactersLoaderTest, AFailedListIsRetriedOnceAfterARefresh) {
    create(QStringLiteral("Ayla"));
    // Status 16 is UNAUTHENTICATED. It is injected for one call, so the second list reaches the
    // peer's normal answer.
    peer_.inject("character_list", InjectedFailure::status(16, "token expired"));
    const auto listing = load();
    ASSERT_TRUE(listing) << listing.failure().text().toStdString();
    EXPECT_EQ(listing->characters.size(), 1);
    EXPECT_EQ(refreshes_, 1);
    EXPECT_EQ(peer_.callsTo("character_list").size(), 2u);
    EXPECT_EQ(peer_.callsTo("character_list").back().authorization,
              nakama::bearerAuthorization(session().token()));  // the second list used the new session
}

TEST_F(CharactersLoaderTest, TheRetryIsMadeOnlyOnce) {
    // The count of 2 makes both the first list and its retry fail. UNAVAILABLE leads to a refresh
    // as well, so the retry is not limited to token errors.
    peer_.inject("character_list", InjectedFailure::status(14, "second"), 2);
    const auto listing = load();
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.failure().message, QStringLiteral("second"));
    EXPECT_EQ(peer_.callsTo("character_list").size(), 2u);
    EXPECT_EQ(refreshes_, 1);
}

TEST_F(CharactersLoaderTest, AFailedRefreshKeepsTheFirstFailure) {
    peer_.inject("character_list", InjectedFailure::status(14, "first"));
    // With the refresh refused there is no second list, and the caller sees why the list failed
    // instead of why the refresh did.
    peer_.inject("SessionRefresh", InjectedFailure::status(16, "refresh refused"));
    const auto listing = load();
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.failure().text(), QStringLiteral("UNAVAILABLE: first"));
    EXPECT_EQ(peer_.callsTo("character_list").size(), 1u);
}

class ExpeditionRepositoryTest : public CharacterRepositoryTest {
protected:
    state::ExpeditionRepository expeditions() { return state::ExpeditionRepository(*client_, session(), clock_); }
};

TEST_F(ExpeditionRepositoryTest, StartAndClaim) {
    const Character a = create(QStringLiteral("Ayla"));
    EXPECT_TRUE(run(expeditions().start(a.id())));
    const auto start = peer_.callsTo("dispatch_start");
    ASSERT_EQ(start.size(), 1u);
    // The payload is compared as text, which fixes the field order too. The hunt zone is sent as
    // an empty string when the caller gives none.
    EXPECT_EQ(start.front().payload, R"({"character_id":")" + a.id().toStdString() + R"(","hunt_zone_id":""})");

    const auto report = run(expeditions().claim(a.id()));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->pcLv, 1);
    EXPECT_FALSE(report->leveledUp);
    // The peer has nothing left to claim, so the second result is empty.
    EXPECT_FALSE(run(expeditions().claim(a.id())));  // claimed already
}

TEST_F(ExpeditionRepositoryTest, ClaimReplies) {
    struct Case {
        const char* name;
        std::string reply;
        std::optional<state::ExpeditionReport> expected;
        bool logged;
    };
    // Only a boolean true counts as claimed; the text "true" is quietly treated as not claimed. In
    // the full row 1200.9 becomes 1200, the numeric zone 7 becomes "7", and a leveledUp of 1 is
    // read as false because it is no boolean, even though newLv is above pcLv. A badly typed xp or
    // a reply that is no object is logged.
    const Case cases[] = {
        {"claimed false", R"({"claimed":false,"xp":5})", std::nullopt, false},
        {"claimed absent", R"({"xp":5})", std::nullopt, false},
        {"claimed as text", R"({"claimed":"true","xp":5})", std::nullopt, false},
        {"defaults", R"({"claimed":true})", state::ExpeditionReport{0, 0, "", 1, 1, false, ""}, false},
        {"full",
         R"({"claimed":true,"xp":1200.9,"elapsedMin":30,"huntZoneId":7,"pcLv":4,"newLv":5,"leveledUp":1,"grantedGear":"s1_weapon"})",
         state::ExpeditionReport{1200, 30, "7", 4, 5, false, "s1_weapon"}, false},
        {"xp a text", R"({"claimed":true,"xp":"lots"})", std::nullopt, true},
        {"not an object", R"("claimed")", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a line logged by one case is not counted in the next.
        base::LogCapture log;
        peer_.inject("dispatch_claim", InjectedFailure::reply(c.reply));
        EXPECT_EQ(run(expeditions().claim(QStringLiteral("c1"))), c.expected);
        EXPECT_EQ(log.matching(QStringLiteral("[expedition] claim 실패: ")).size(), c.logged ? 1 : 0);
    }
}

TEST_F(ExpeditionRepositoryTest, FailuresAreLoggedAndNeverEscape) {
    base::LogCapture log;
    peer_.inject("dispatch_start", InjectedFailure::status(14, "gone"));
    // The failed call ends as a plain false. The cause is found only in the log line, which joins
    // the status name and the peer's message.
    EXPECT_FALSE(run(expeditions().start(QStringLiteral("c1"))));
    EXPECT_EQ(log.matching(QStringLiteral("[expedition] start 실패: UNAVAILABLE: gone")).size(), 1);
}

TEST_F(ExpeditionRepositoryTest, AnExpiredSessionMakesNoCall) {
    expireSession();
    peer_.clearCalls();
    // The results alone would look the same after a failed call, so the empty call list below is
    // what shows that nothing was sent.
    EXPECT_FALSE(run(expeditions().start(QStringLiteral("c1"))));
    EXPECT_FALSE(run(expeditions().claim(QStringLiteral("c1"))));
    EXPECT_TRUE(peer_.calls().empty());
}

}  // namespace
}  // namespace gameserver_test
