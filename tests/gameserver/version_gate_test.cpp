// The version check: the payload, the reply's reading, failing open, the rejection latch and the
// store link.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "base/log.h"
#include "game_server_fixture.h"
#include "state/version_gate.h"
#include "state/version_gate_check.h"

namespace gameserver_test {
namespace {

using game_server_peer::InjectedFailure;
using version::VersionGate;
using version::VersionGateStatus;

TEST(VersionGateRules, CompatibilityNumberOfAVersionText) {
    // 1.10.18 gives 1 * 1000 + 10 = 1010. The payload below repeats this number, so a new major or
    // minor version changes both expectations.
    EXPECT_EQ(version::kClientCompat, 1010);
    // The number is major * 1000 + minor, and the third part never counts. A part that is missing
    // or not a number counts as 0: "x.5.1" gives 0 * 1000 + 5 = 5, and "7" gives 7000.
    const std::pair<const char*, int> cases[] = {
        {"1.10.18", 1010}, {"2.3", 2003}, {"7", 7000}, {"x.5.1", 5}, {"3.y.1", 3000}, {"", 0},
    };
    for (const auto& [text, compat] : cases) EXPECT_EQ(version::clientCompatOf(QString::fromLatin1(text)), compat) << text;
    // The payload is compared as text, so the order of its keys and the lack of spaces are part of
    // what is expected.
    EXPECT_EQ(version::bootCheckPayload(), QStringLiteral(R"({"compat":1010,"buildNumber":18,"platform":"windows"})"));
}

TEST(VersionGateRules, RepliesAndTheGatesTheyGive) {
    // A gate written as {} is the default VersionGate. Absent, malformed and non-object replies
    // and unknown statuses all give it, so a reply that cannot be understood never demands an
    // update.
    struct Case {
        const char* name;
        std::optional<QString> reply;
        VersionGate gate;
    };
    // Status names match by exact letter case, the notice keeps its surrounding spaces, and
    // numbers in text fields become their text, such as 1.5 to "1.5".
    const Case cases[] = {
        {"absent payload", std::nullopt, {}},
        {"not JSON", QStringLiteral("{status"), {}},
        {"not an object", QStringLiteral(R"(["force_update"])"), {}},
        {"force update alone", QStringLiteral(R"({"status":"force_update"})"), {VersionGateStatus::forceUpdate, "", "", ""}},
        {"letter case differs", QStringLiteral(R"({"status":"Force_Update"})"), {}},
        {"recommend", QStringLiteral(R"({"status":"recommend_update","storeUrl":"https://store.example/v","noticeMessage":"  new!  ","serverBuild":"b77","latestCompat":1011})"),
         {VersionGateStatus::recommendUpdate, "https://store.example/v", "  new!  ", "b77"}},
        {"unknown status", QStringLiteral(R"({"status":"maintenance"})"), {}},
        {"numbers in their text form", QStringLiteral(R"({"status":"ok","storeUrl":12345,"serverBuild":1.5})"),
         {VersionGateStatus::ok, "12345", "", "1.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(version::parseBootCheckResponse(c.reply), c.gate);
    }
}

TEST(VersionGateRules, TheRejectionLatchHolds) {
    version::WireProtocolRejected rejected;
    std::vector<bool> seen;
    auto subscription = rejected.listen([&](const bool& value) { seen.push_back(value); });
    EXPECT_FALSE(rejected.value());
    rejected.reject();
    rejected.reject();
    EXPECT_TRUE(rejected.value());
    // One entry shows two things: listening does not report the initial false, and the second
    // reject() changes nothing and so notifies nobody.
    EXPECT_EQ(seen, std::vector<bool>{true});
}

TEST(VersionGateRules, OnlyAbsoluteHttpAndHttpsStoreAddressesAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://store.example/app?id=1", true},
        {"http://store.example", true},
        {"HTTPS://store.example/x", true},
        {"  https://store.example/  ", true},
        {"ftp://store.example/app", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=app", false},
        {"//store.example/app", false},
        {"store.example/app", false},
        {"https://", false},
        {"not a url at all", false},
        {"", false},
        {"12345", false},
    };
    for (const auto& [address, opens] : cases) {
        SCOPED_TRACE(address);
        std::vector<QString> opened;
        // The result tells whether the launcher was asked, not whether anything opened: this
        // launcher answers false every time, and the accepted addresses still give true.
        const bool asked = run(version::openStore(QString::fromLatin1(address), [&](QString url) -> QCoro::Task<bool> {
            opened.push_back(url);
            co_return false;  // a refusal is ignored
        }));
        EXPECT_EQ(asked, opens);
        EXPECT_EQ(opened.size(), opens ? 1u : 0u);
    }
}

TEST(VersionGateRules, OpeningTheStoreEndsWhenTheLauncherThrows) {
    // The two launchers fail at different moments. The first is a plain function that throws
    // before any task exists, the second a coroutine whose exception is kept in its task and comes
    // out at co_await.
    const std::pair<const char*, version::UrlLauncher> launchers[] = {
        {"before its task", [](QString) -> QCoro::Task<bool> { throw std::runtime_error("no browser"); }},
        {"inside its task",
         [](QString) -> QCoro::Task<bool> {
             throw std::runtime_error("no browser");
             // Never reached, but co_return is what makes this lambda a coroutine; without it,
             // this case would be the same as the one above.
             co_return true;
         }},
    };
    for (const auto& [where, throwing] : launchers) {
        SCOPED_TRACE(where);
        // Gives the lambda below an ordinary variable to capture instead of a structured binding.
        const version::UrlLauncher& launcher = throwing;
        std::optional<bool> asked;
        bool threw = false;
        // A QCoro task starts running at the call. The lambda object that holds the captures is
        // gone after this statement, so the body has to finish within the call.
        auto opening = [&]() -> QCoro::Task<> {
            try {
                asked = co_await version::openStore(QStringLiteral("https://store.example/app"), launcher);
            } catch (...) {
                threw = true;
            }
        }();
        // The launcher fails at once, so the whole task has ended by now.
        EXPECT_FALSE(threw);
        // A launcher that throws still counts as asked.
        EXPECT_EQ(asked, std::optional<bool>(true));
    }
}

class VersionCheckTest : public GameServerTest {
protected:
    // Static because the constructor calls it to build the base class, before this object exists.
    // The minimum of 1011 is one above the client's 1010, which is what makes the server demand an
    // update.
    static game_server_peer::PeerConfig policy() {
        game_server_peer::PeerConfig config;
        config.bootCheck.minCompat = 1011;
        config.bootCheck.storeUrl = "https://store.example/virnak";
        config.bootCheck.serverBuild = "srv-9";
        return config;
    }
    VersionCheckTest() : GameServerTest(policy()) {}
};

TEST_F(VersionCheckTest, TheServerCanRequireAnUpdate) {
    const VersionGate gate = run(version::checkVersionGate(*client_, session()));
    EXPECT_EQ(gate, (VersionGate{VersionGateStatus::forceUpdate, "https://store.example/virnak", "", "srv-9"}));
    const auto calls = peer_.callsTo("boot_check");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().payload, R"({"compat":1010,"buildNumber":18,"platform":"windows"})");
    EXPECT_FALSE(calls.front().deadlineMs);
}

TEST_F(VersionCheckTest, WithoutASessionThereIsNoCall) {
    // Leaves only what the check itself sends to be counted below.
    peer_.clearCalls();
    EXPECT_EQ(run(version::checkVersionGate(*client_, std::nullopt)), VersionGate{});
    EXPECT_TRUE(peer_.calls().empty());
}

TEST_F(VersionCheckTest, AFailedCheckFailsOpen) {
    base::LogCapture log;
    // Status 14 is gRPC's UNAVAILABLE, the name the log line shows.
    peer_.inject("boot_check", InjectedFailure::status(14, "no route"));
    EXPECT_EQ(run(version::checkVersionGate(*client_, session())), VersionGate{});
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[VERSION] boot_check 실패(fail-open ok): UNAVAILABLE: no route")});

    log.clear();
    // Here the call succeeds but its reply is not JSON, so the default gate comes from reading the
    // reply rather than from the failure path.
    peer_.inject("boot_check", InjectedFailure::reply("<html>"));
    EXPECT_EQ(run(version::checkVersionGate(*client_, session())), VersionGate{});
    EXPECT_TRUE(log.lines().isEmpty());  // only a failed call is logged
}

}  // namespace
}  // namespace gameserver_test
