// What a model download holds in memory while a web host floods it.
// - BM_ChunkedFloodAgainstSmallPin: the web host peer, on a thread of its own, answers a model request
//   with 600 MiB sent chunked as fast as loopback takes it, against a pin of 0.3 MB. The download must
//   refuse the body; peak_rss_growth_mib is how far the process's peak resident size rose over the
//   run (target: under 64 MB), flood_written_mib how much the peer got onto the connection.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QThread>

#include "services/voice/model_file_download.h"
#include "support/bench_support.h"
#include "web_host/web_host_peer.h"

namespace {

constexpr qint64 kPinnedSize = 300'000;
constexpr qint64 kFloodBytes = 600LL * 1024 * 1024;
const QString kPath = QStringLiteral("/models/sense-voice/model.int8.onnx");

double peakRssMib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

/// The web host peer living on its own thread, so that it writes as fast as the connection allows.
class PeerThread {
public:
    PeerThread() {
        thread_.start();
        peer_ = new testpeers::WebHostPeer();
        peer_->moveToThread(&thread_);
        QMetaObject::invokeMethod(peer_, [this] { listening_ = peer_->listen(); }, Qt::BlockingQueuedConnection);
    }
    ~PeerThread() {
        QMetaObject::invokeMethod(peer_, [peer = peer_] { delete peer; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    bool listening() const { return listening_; }
    testpeers::WebHostPeer& peer() { return *peer_; }
    template <class F>
    void onPeer(F f) {
        QMetaObject::invokeMethod(peer_, f, Qt::BlockingQueuedConnection);
    }

private:
    QThread thread_;
    testpeers::WebHostPeer* peer_ = nullptr;
    bool listening_ = false;
};

void BM_ChunkedFloodAgainstSmallPin(benchmark::State& state) {
    PeerThread host;
    if (!host.listening()) {
        state.SkipWithError("the web host peer cannot listen");
        return;
    }
    const QByteArray model(kPinnedSize, 'm');
    const voice::ModelFilePin pin{kPinnedSize, QString::fromLatin1(QCryptographicHash::hash(model, QCryptographicHash::Sha256).toHex())};
    double growth = 0;
    double written = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        host.onPeer([&] {
            host.peer().serve(kPath, model);
            host.peer().inject(kPath, {testpeers::WebHostFault::Kind::chunkedFlood, kFloodBytes});
        });
        const qint64 before = host.peer().floodCount()->written;
        const double peakBefore = peakRssMib();
        voice::ModelFileResult result;
        QCoro::waitFor([&]() -> QCoro::Task<> {
            result = co_await voice::ensureModelFile(
                {QUrl(host.peer().baseUrl() + kPath), folder.filePath("model.int8.onnx"), pin, false, {}, 30'000});
        }());
        if (result.ok) {
            state.SkipWithError("the flood was taken as the model");
            return;
        }
        growth = std::max(growth, peakRssMib() - peakBefore);
        written = std::max(written, static_cast<double>(host.peer().floodCount()->written - before) / (1024.0 * 1024.0));
    }
    state.counters["peak_rss_growth_mib"] = growth;
    state.counters["flood_written_mib"] = written;
    state.SetLabel(bench_support::loadLabel());
}

BENCHMARK(BM_ChunkedFloodAgainstSmallPin)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench_support::runBenchmarks(argc, argv);
}
