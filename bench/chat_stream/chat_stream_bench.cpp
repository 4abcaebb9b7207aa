// The chat-completion stream against a peer (a process of its own) that sends one-character deltas as
// fast as loopback allows and never ends. For 10 s the client keeps one stream open (each ends at the stream's byte cap and the
// next one starts) while a 1 ms timer ticks on the UI thread and a complete request goes out every 250 ms.
// - rss_growth_mb: peak resident memory over the 10 s minus the resident memory before (target < 64 MB
//   in the release build).
// - max_stall_ms: the longest gap between two ticks of the 1 ms timer (the UI thread must stay free).
// - max_request_ms: the slowest complete request sent while the streams run.
// - streams, deltas: how many streams ended and how many deltas they handed on.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QProcess>
#include <QTimer>
#include <QCoro/QCoroTimer>
#include <chrono>
#include <cstdio>

#include "base/qt_scheduler.h"
#include "chat_completion/chat_completion_peer.h"
#include "services/voice/deepseek_chat.h"
#include "services/voice/deepseek_config.h"
#include "support/bench_support.h"

namespace {

using companion::Json;
using testpeers::ChatReply;

constexpr qint64 kRunMs = 10'000;
constexpr double kTargetMb = 64;

// A "<field>: <n> kB" line of /proc/self/status in megabytes (0 when unreadable).
double statusMegabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QRegularExpression line(QString::fromLatin1(field) + QStringLiteral(":\\s+(\\d+) kB"));
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : 0;
}

// Starts the peak resident size afresh, so that the peak read later is this run's own.
void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// What the peer answers: an endless stream to a streamed request, a short reply to any other.
ChatReply endlessOrShort(const testpeers::ChatRequest& request) {
    if (!request.streamed()) return ChatReply::text(QStringLiteral("still here"));
    ChatReply endless = ChatReply::streamOf({QStringLiteral("Hel"), QStringLiteral("lo")});
    endless.endless = true;
    return endless;
}

constexpr const char* kPeerFlag = "--serve-as-peer";

// The peer in a process of its own (this program started with kPeerFlag), as the service would be:
// its sending never waits for the client, and its memory is not counted as the client's.
class PeerProcess {
public:
    PeerProcess() {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPeerFlag)});
        if (process_.waitForReadyRead(10'000)) baseUrl_ = QString::fromLatin1(process_.readLine().trimmed());
    }
    ~PeerProcess() {
        process_.kill();
        process_.waitForFinished(5'000);
    }
    const QString& baseUrl() const { return baseUrl_; }

private:
    QProcess process_;
    QString baseUrl_;
};

int servePeer(QCoreApplication& app) {
    testpeers::ChatCompletionPeer peer;
    peer.setResponder(endlessOrShort);
    if (!peer.listen()) return 1;
    std::printf("%s\n", qPrintable(peer.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}

Json oneUserMessage() {
    return Json::array({{{"role", "system"}, {"content", "be brief"}}, {{"role", "user"}, {"content", "hello"}}});
}

void BM_EndlessFastStreamFor10Seconds(benchmark::State& state) {
    PeerProcess peer;
    if (peer.baseUrl().isEmpty()) {
        state.SkipWithError("the chat-completion peer did not start");
        return;
    }
    base::SystemClock clock;
    base::QtScheduler scheduler;
    QNetworkAccessManager network;
    companion::DeepseekConfig settings(clock, false);
    settings.applyReply(QStringLiteral(R"({"ok":true,"enabled":true,"apiKey":"bench-key","endpoint":"%1"})")
                            .arg(peer.baseUrl()));
    companion::ChatCompletionClient client(network, settings, scheduler, clock);

    for (auto _ : state) {
        QElapsedTimer run;
        double longestStallMs = 0;
        double slowestRequestMs = 0;
        qint64 streams = 0;
        qint64 deltas = 0;
        bool requestFailed = false;

        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStallMs = std::max(longestStallMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });

        auto streaming = [&]() -> QCoro::Task<> {
            while (run.elapsed() < kRunMs) {
                companion::ChatDeltaStream stream = client.chatStream(oneUserMessage());
                while (auto delta = co_await stream.next()) ++deltas;
                ++streams;
            }
        };
        auto requesting = [&]() -> QCoro::Task<> {
            while (run.elapsed() < kRunMs) {
                QElapsedTimer request;
                request.start();
                const auto reply = co_await client.chat(16, oneUserMessage(), 0.0);
                slowestRequestMs = std::max(slowestRequestMs, static_cast<double>(request.nsecsElapsed()) / 1e6);
                requestFailed = requestFailed || !reply;
                co_await QCoro::sleepFor(std::chrono::milliseconds(250));
            }
        };

        resetPeakResident();
        const double before = statusMegabytes("VmRSS");
        run.start();
        sinceTick.start();
        ticker.start(1);
        QCoro::waitFor([&]() -> QCoro::Task<> {
            auto streams = streaming();
            auto requests = requesting();
            co_await streams;
            co_await requests;
        }());
        ticker.stop();
        const double growth = statusMegabytes("VmHWM") - before;

        if (requestFailed) state.SkipWithError("a complete request sent meanwhile got no reply");
        state.counters["rss_growth_mb"] = growth;
        state.counters["max_stall_ms"] = longestStallMs;
        state.counters["max_request_ms"] = slowestRequestMs;
        state.counters["streams"] = static_cast<double>(streams);
        state.counters["deltas"] = static_cast<double>(deltas);
        std::fprintf(stderr, "peak RSS growth %.1f MB (target < %.0f MB), %lld streams, %lld deltas\n", growth,
                     kTargetMb, static_cast<long long>(streams), static_cast<long long>(deltas));
    }
}
BENCHMARK(BM_EndlessFastStreamFor10Seconds)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // The client's diagnostics lines go to a folder of the run's own, not the user's log.
    if (argc > 1 && qstrcmp(argv[1], kPeerFlag) == 0) {
        QCoreApplication app(argc, argv);
        return servePeer(app);
    }
    QTemporaryDir state;
    if (state.isValid()) qputenv("XDG_STATE_HOME", state.path().toUtf8());
    QCoreApplication app(argc, argv);
    return bench_support::runBenchmarks(argc, argv);
}
