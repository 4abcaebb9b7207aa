// The realtime socket's memory against a server that sends big (the server is this program again,
// run as a child with --serve, so its own buffers do not count):
//   SixteenMebibyteFrame: one channel message of 16 MiB in one binary message; the socket refuses it
//     and ends the connection;
//   OverLongLines: 256 channel messages of 512 KiB each (128 MiB in all), each under the frame limit
//     and over the line limit, so every one is dropped and the connection stays up.
// Counter "peak_rss_growth_mb": the client's peak resident memory over its resident memory before the
// connection, printed beside the target "target_mb" (64 in the release build).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/heap_tuning.h"
#include "base/qt_scheduler.h"
#include "nakama/realtime_client.h"
#include "nakama_realtime.pb.h"

namespace {

constexpr double kTargetMb = 64;
constexpr qsizetype kMiB = 1024 * 1024;

// --- the hostile server (child process) ---

/// The frames a connection asks for in its token: "<bytes>x<count>".
struct Order {
    qsizetype bytes = 0;
    int count = 0;
};

Order orderOf(const QWebSocket& socket) {
    const QStringList parts =
        QUrlQuery(socket.requestUrl()).queryItemValue(QStringLiteral("token")).split(QLatin1Char('x'));
    if (parts.size() != 2) return {};
    return {parts[0].toLongLong(), parts[1].toInt()};
}

QString messageId(int index) { return QStringLiteral("m%1").arg(index); }

/// A channel message event of the global room whose content is `bytes` long.
QByteArray channelMessageOf(qsizetype bytes, int index) {
    nakama::realtime::Envelope envelope;
    nakama::api::ChannelMessage* message = envelope.mutable_channel_message();
    message->set_channel_id("2...virnak:global");
    message->set_message_id(messageId(index).toStdString());
    message->set_sender_id("u");
    message->set_username("hostile");
    message->set_content(std::string(std::size_t(bytes), 'x'));
    message->set_room_name("virnak:global");
    const std::string wire = envelope.SerializeAsString();
    return QByteArray(wire.data(), static_cast<qsizetype>(wire.size()));
}

/// Serves every connection the frames its token orders, then a closing normal chat line.
int serve(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QWebSocketServer server(QStringLiteral("hostile"), QWebSocketServer::NonSecureMode);
    if (!server.listen(QHostAddress::LocalHost, 0)) return 1;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&server] {
        while (QWebSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            const Order order = orderOf(*socket);
            for (int i = 0; i < order.count && socket->isValid(); ++i) {
                socket->sendBinaryMessage(channelMessageOf(order.bytes, i));
                socket->flush();
            }
            socket->sendBinaryMessage(channelMessageOf(16, order.count));
        }
    });
    std::printf("%d\n", server.serverPort());
    std::fflush(stdout);
    return app.exec();
}

// --- the client (this process) ---

double statusMegabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QRegularExpression line(QStringLiteral("%1:\\s+(\\d+) kB").arg(QLatin1String(field)));
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : 0;
}

/// Starts the peak (VmHWM) again from the present resident size.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

class HostileServer {
public:
    HostileServer() {
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({QStringLiteral("--serve")});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (process_.waitForReadyRead(30000)) port_ = process_.readLine().trimmed().toInt();
    }
    ~HostileServer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    int port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

/// The server of this run; made in main, after the application and before the benchmarks.
HostileServer* hostileServer = nullptr;

HostileServer& server() { return *hostileServer; }

/// Turns the event loop until `done` holds or 60 s have passed; false on the time-out.
template <typename Done>
bool spinUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

/// One connection that receives `count` messages of `bytes` and then the closing line (or is ended).
void receive(benchmark::State& state, const char* name, qsizetype bytes, int count) {
    if (server().port() == 0) {
        state.SkipWithError("the hostile server did not start");
        return;
    }
    base::QtScheduler scheduler;
    double peakGrowth = 0;
    int delivered = 0;
    bool endedBySocket = false;
    for (auto _ : state) {
        const double before = statusMegabytes("VmRSS");
        resetPeak();
        bool ended = false;
        bool closingLine = false;
        int lines = 0;
        nakama::RealtimeClient::Callbacks callbacks;
        callbacks.onDone = [&ended] { ended = true; };
        auto client = std::make_unique<nakama::RealtimeClient>(
            nakama::RealtimeEndpoint{QStringLiteral("127.0.0.1"), server().port(), false, {}},
            QStringLiteral("%1x%2").arg(bytes).arg(count), scheduler, callbacks);
        const QString closingId = messageId(count);
        auto subscription = client->channelMessages().listen([&](const nakama::ChannelMessage& m) {
            if (m.messageId == closingId) {
                closingLine = true;
            } else {
                ++lines;
            }
        });
        if (!spinUntil([&] { return ended || closingLine; })) {
            state.SkipWithError("the connection neither ended nor delivered the closing line");
            return;
        }
        peakGrowth = std::max(peakGrowth, statusMegabytes("VmHWM") - before);
        delivered = std::max(delivered, lines);
        endedBySocket = ended;
        subscription = {};
        client.reset();
        QCoreApplication::processEvents();
    }
    state.counters["peak_rss_growth_mb"] = peakGrowth;
    state.counters["target_mb"] = kTargetMb;
    state.counters["big_lines_delivered"] = delivered;
    state.counters["connection_ended"] = endedBySocket ? 1 : 0;
    std::fprintf(stderr, "%s: peak RSS growth %.1f MB (target < %.0f MB in the release build)\n", name, peakGrowth,
                 kTargetMb);
}

void SixteenMebibyteFrame(benchmark::State& state) { receive(state, "SixteenMebibyteFrame", 16 * kMiB, 1); }
BENCHMARK(SixteenMebibyteFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void OverLongLines(benchmark::State& state) { receive(state, "OverLongLines", kMiB / 2, 256); }
BENCHMARK(OverLongLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    base::returnLargeBlocksToSystem();
    if (argc > 1 && std::strcmp(argv[1], "--serve") == 0) return serve(argc, argv);
    QCoreApplication app(argc, argv);
    HostileServer hostile;
    hostileServer = &hostile;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
