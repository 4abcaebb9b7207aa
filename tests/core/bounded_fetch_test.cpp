// Requests to the deployment's hosts against the web host peer: each kind's cap on the answer, the
// redirect rule and the deadline.
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <functional>
#include <optional>

#include "base/manual_clock.h"
#include "net/bounded_fetch.h"
#include "support/await_events.h"
#include "web_host/web_host_peer.h"

namespace {

using core::FetchKind;
using core::FetchRequest;
using core::FetchResult;
using testpeers::WebHostFault;

// Both caps are read from the limits in use, so the size cases below follow a changed limit by
// themselves.
constexpr qint64 kDocumentCap = core::fetchLimits(FetchKind::gameKnowledge).maxBodyBytes;
constexpr qint64 kReplyCap = core::fetchLimits(FetchKind::functionReply).maxBodyBytes;
const QString kPath = QStringLiteral("/config/game_knowledge.json");
const QString kFunction = QStringLiteral("/fn/requestAccountDeletionEmail");

// Runs requests against two local hosts: web is the one asked, and elsewhere stands for another
// origin that must stay untouched. Time for deadlines comes from the manual clock, so a deadline
// passes only when a test advances it, while the network traffic itself runs on the real event
// loop.
class BoundedFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running against a host that has no port.
        ASSERT_TRUE(web.listen());
        ASSERT_TRUE(elsewhere.listen());
        // The other host has real answers for both paths, so a redirect followed by mistake would
        // show up as a body of "elsewhere" and not as a mere connection error.
        elsewhere.serve(kPath, "elsewhere");
        elsewhere.servePost(kFunction, [](const QByteArray&) { return testpeers::WebHostAnswer{200, "elsewhere"}; });
    }

    QUrl at(const QString& path) const { return QUrl(web.baseUrl() + path); }
    // A different port is enough to make another origin.
    QString away(const QString& path) const { return QStringLiteral("http://localhost:%1").arg(elsewhere.port()) + path; }

    /// Starts the request; `result` holds its answer once it has one.
    void start(FetchRequest request) {
        // Cleared before the new request starts, or a wait could take the previous case's answer
        // for this one.
        result.reset();
        running.emplace(collect(network, clock, std::move(request), &result));
    }

    // A static coroutine taking everything as parameters, since those are kept in its frame across
    // the suspension. The request is passed by value for that reason; the references and the
    // pointer refer to fixture members. The result is filled only at the end, so its presence
    // means the request has finished.
    static QCoro::Task<> collect(QNetworkAccessManager& network, base::Scheduler& scheduler, FetchRequest request,
                                 std::optional<FetchResult>* into) {
        into->emplace(co_await core::boundedFetch(network, scheduler, std::move(request)));
    }

    /// Turns the loop until `done` holds or 10 s of real time pass.
    static bool waitFor(const std::function<bool()>& done) {
        // Measured in real time, because the manual clock stands still and could not end a stuck
        // wait.
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10'000) testing_support::awaitEvents(10);
        // Asked once more, as the last turn of the loop may have fulfilled the condition just when
        // time ran out.
        return done();
    }

    FetchResult fetch(FetchRequest request) {
        start(std::move(request));
        EXPECT_TRUE(waitFor([&] { return result.has_value(); })) << "no answer";
        return result.value_or(FetchResult{});
    }

    testpeers::WebHostPeer web;
    testpeers::WebHostPeer elsewhere;
    QNetworkAccessManager network;
    base::ManualClock clock;
    std::optional<FetchResult> result;
    // Declared last and so destroyed first, while the network, the clock and the result it refers
    // to still exist.
    std::optional<QCoro::Task<>> running;
};

TEST_F(BoundedFetchTest, anAnswerIsReadWholeWithinItsKindsCapOnly) {
    // The cap is inclusive: exactly that many bytes pass, and one more gives an error and an empty
    // body although the status stays 200. A refusal with status 500 is still a complete answer, so
    // its four bytes of text arrive without an error.
    const struct {
        const char* name;
        FetchKind kind;
        std::function<void()> arrange;
        std::optional<QByteArray> post;
        int status;
        qint64 bodyBytes;
        QString error;
    } cases[] = {
        {"a document at its cap", FetchKind::gameKnowledge, [&] { web.serve(kPath, QByteArray(kDocumentCap, 'd')); },
         {}, 200, kDocumentCap, {}},
        {"a document one byte over its cap", FetchKind::gameKnowledge,
         [&] { web.serve(kPath, QByteArray(kDocumentCap + 1, 'd')); }, {}, 200, 0,
         QStringLiteral("answer larger than %1 bytes").arg(kDocumentCap)},
        {"a function's answer without end", FetchKind::functionReply,
         [&] { web.inject(kFunction, {WebHostFault::Kind::endless}); }, QByteArray("{}"), 200, 0,
         QStringLiteral("answer larger than %1 bytes").arg(kReplyCap)},
        {"a function's refusal, with its text", FetchKind::functionReply,
         [&] { web.servePost(kFunction, [](const QByteArray&) { return testpeers::WebHostAnswer{500, "boom"}; }); },
         QByteArray("{}"), 500, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs just before its own request, because several cases set up the same path
        // differently.
        c.arrange();
        const FetchResult answer = fetch({at(c.post ? kFunction : kPath), c.kind, c.post, "application/json"});
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.error, c.error);
        EXPECT_EQ(answer.body.size(), c.bodyBytes);
        // Otherwise the endless answer would still be in force for the next case on the same
        // function.
        web.clearFaults();
    }
}

// An answer can move a request only within its own origin: a GET or a POST sent on elsewhere reaches
// nothing there, whatever the redirect's status, and one within the origin is followed.
TEST_F(BoundedFetchTest, aRedirectIsFollowedOnlyWithinTheOrigin) {
    web.serve(QStringLiteral("/moved.json"), "moved here");
    // Status 307 asks for the same method and body to be sent again, so following it would hand
    // the posted address to the other host. A refused redirect keeps its own status and gives no
    // body.
    const struct {
        const char* name;
        QString path;
        std::optional<QByteArray> post;
        WebHostFault fault;
        int status;
        QByteArray body;
        QString error;
    } cases[] = {
        {"a GET sent elsewhere", kPath, {}, {WebHostFault::Kind::redirect, 302, 0, 1, {}, away(kPath)}, 302, {},
         QStringLiteral("redirected to another origin")},
        {"a POST sent elsewhere with its body", kFunction, QByteArray(R"({"email":"someone@example.org"})"),
         {WebHostFault::Kind::redirect, 307, 0, 1, {}, away(kFunction)}, 307, {},
         QStringLiteral("redirected to another origin")},
        {"a GET moved within the origin", kPath, {},
         {WebHostFault::Kind::redirect, 302, 0, 1, {}, web.baseUrl() + "/moved.json"}, 200, "moved here", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        web.inject(c.path, c.fault);
        const FetchResult answer = fetch({at(c.path), FetchKind::functionReply, c.post, "application/json"});
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(answer.error, c.error);
        // The peer's list is not cleared between cases, so one stray request would fail the later
        // ones too.
        EXPECT_TRUE(elsewhere.requests().isEmpty());
    }
}

// An answer that keeps trickling in, never silent for long, ends at its kind's deadline.
TEST_F(BoundedFetchTest, aTricklingAnswerEndsAtItsDeadline) {
    // 512 KiB in pieces of 4 KiB is 128 pieces, or 25.6 s at 200 ms each, longer than both waits
    // below together, so the answer cannot complete by itself first.
    web.serve(kPath, QByteArray(512 * 1024, 'd'));
    web.inject(kPath, {WebHostFault::Kind::slow, 0, 200});  // 4 KiB every 200 ms: over 20 s in all
    start({at(kPath), FetchKind::gameKnowledge});
    // The clock may move only once the request has reached the host; otherwise the deadline could
    // pass before any answer had begun.
    ASSERT_TRUE(waitFor([&] { return !web.requests().isEmpty(); }));
    clock.advance(core::fetchLimits(FetchKind::gameKnowledge).deadlineMs - 1);
    // Gives a result that came one millisecond early the chance to be delivered and noticed.
    testing_support::awaitEvents(50);
    EXPECT_FALSE(result.has_value()) << "ended before its deadline";
    clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->error, QStringLiteral("no whole answer within %1 ms")
                                 .arg(core::fetchLimits(FetchKind::gameKnowledge).deadlineMs));
    // The pieces received before the deadline are discarded, so a caller never gets half a
    // document.
    EXPECT_TRUE(result->body.isEmpty());
}

}  // namespace
