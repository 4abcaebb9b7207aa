// The web host peer holds what a server would: a bounded request head, a request that arrives in time,
// a bounded number of connections and of kept requests.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "support/await_events.h"
#include "web_host/web_host_peer_thread.h"

namespace {

using testpeers::WebHostPeer;
using testpeers::WebHostPeerThread;

/// A connection to the peer that sends `request` and reads until the peer closes (5 s at most).
struct Exchange {
    // Blocks until the request is written. When the connection fails the socket stays unconnected,
    // and status() then gives 0.
    Exchange(quint16 port, const QByteArray& request) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(5000)) return;
        socket.write(request);
        socket.waitForBytesWritten(5000);
    }
    /// The status of the answer, 0 when the peer closed without one or kept the connection open.
    int status() {
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) answer += socket.readAll();
        // Bytes that came together with the close are still buffered after the loop ends, so they
        // are collected here.
        answer += socket.readAll();
        // Still connected means that five seconds passed without data or a close; even a complete
        // answer counts as 0 then, because the peer has to close.
        if (socket.state() == QAbstractSocket::ConnectedState) return 0;
        // "HTTP/1.1 " is nine characters long, so in "HTTP/1.1 431 ..." the three from index 9 are
        // the code.
        return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
    }
    QTcpSocket socket;
    QByteArray answer;
};

class WebHostLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.listening());
        host.onPeer([this] {
            host.peer().serve(QStringLiteral("/a.json"), "{}");
            host.peer().servePost(QStringLiteral("/post"), [](const QByteArray&) { return testpeers::WebHostAnswer{}; });
            // Far below the five seconds an Exchange waits, so a 408 arrives before the client
            // gives up.
            host.peer().setRequestTimeoutMs(500);
        });
        port = host.peer().port();
    }

    // The list is copied inside onPeer(), where the peer's state may be touched, and the test then
    // works on its own copy.
    QList<testpeers::WebHostRequest> requests() {
        QList<testpeers::WebHostRequest> out;
        host.onPeer([&] { out = host.peer().requests(); });
        return out;
    }

    WebHostPeerThread host;
    quint16 port = 0;
};

TEST_F(WebHostLimitsTest, aRequestTooLargeOrTooSlowIsRefusedAndClosed) {
    // Sizes sit just past the limits: 17 * 1024 filler bytes exceed 16384, and 65537 is 64 * 1024
    // + 1. That last request sends no body, so the 413 has to come from the declared length alone.
    // The final row shows that an ordinary request still passes under the same short timeout.
    const struct {
        const char* name;
        QByteArray request;
        int status;
    } cases[] = {
        {"a head over 16 KiB without an end", "GET /a.json HTTP/1.1\r\nX-Filler: " + QByteArray(20 * 1024, 'h'), 431},
        {"a head over 16 KiB", "GET /a.json HTTP/1.1\r\nX-Filler: " + QByteArray(17 * 1024, 'h') + "\r\n\r\n", 431},
        {"half a head, then nothing", "GET /a.json HTTP/1.1\r\nHost: 127", 408},
        {"half a body, then nothing", "POST /post HTTP/1.1\r\nContent-Length: 100\r\n\r\n0123456789", 408},
        {"a body over 64 KiB", "POST /post HTTP/1.1\r\nContent-Length: 65537\r\n\r\n", 413},
        {"a request in time", "GET /a.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 200},
    };
    for (const auto& c : cases) {
        Exchange exchange(port, c.request);
        EXPECT_EQ(exchange.status(), c.status) << c.name;
    }
}

TEST_F(WebHostLimitsTest, onlyTheLastRequestsAreKept) {
    // Twenty more than are kept, so bodies "0" to "19" must drop out and "20" becomes the first
    // one kept.
    const qsizetype sent = WebHostPeer::kMaxKeptRequests + 20;
    for (qsizetype i = 0; i < sent; ++i) {
        const QByteArray body = QByteArray::number(i);
        Exchange exchange(port, "POST /post HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Waiting for each answer before the next request keeps the order of arrival equal to the
        // order of the numbers.
        ASSERT_EQ(exchange.status(), 200);
    }
    const QList<testpeers::WebHostRequest> kept = requests();
    ASSERT_EQ(kept.size(), WebHostPeer::kMaxKeptRequests);
    EXPECT_EQ(kept.first().body, QByteArray::number(sent - WebHostPeer::kMaxKeptRequests));
    EXPECT_EQ(kept.last().body, QByteArray::number(sent - 1));
}

TEST_F(WebHostLimitsTest, aConnectionPastTheLimitIsClosedAtOnce) {
    // The connections below stay idle; with the short timeout of SetUp the peer could close them
    // as too slow and free places before the limit is tested.
    host.onPeer([this] { host.peer().setRequestTimeoutMs(60'000); });
    std::vector<std::unique_ptr<QTcpSocket>> open;
    for (qsizetype i = 0; i < WebHostPeer::kMaxConnections; ++i) {
        open.push_back(std::make_unique<QTcpSocket>());
        open.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
        ASSERT_TRUE(open.back()->waitForConnected(5000));
    }
    Exchange past(port, "GET /a.json HTTP/1.1\r\n\r\n");
    // A status of 0 also stands for a connection left open, so the socket state below is needed to
    // tell the two apart.
    EXPECT_EQ(past.status(), 0);
    EXPECT_EQ(past.socket.state(), QAbstractSocket::UnconnectedState) << "closed at once";
    // Once one goes, the next is served (as soon as the peer has seen it go).
    open.pop_back();
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    // The peer learns of the closed socket in its own time, so early attempts may still be turned
    // away with 0 and are repeated until the ceiling.
    while (status != 200 && waited.elapsed() < testing_support::kEventCeilingMs) {
        Exchange next(port, "GET /a.json HTTP/1.1\r\n\r\n");
        status = next.status();
    }
    EXPECT_EQ(status, 200);
}

}  // namespace
