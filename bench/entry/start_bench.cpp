// Program start to the first frame: the real program (copied into a fresh folder with the start
// probe as data/app.so and the generated assets) is started again and again; the probe writes the
// monotonic time of the first frame drawn inside the root. Reports the median in milliseconds. Run
// from a release build with an X display in VIRNAK_TEST_DISPLAY (see bench/entry/run).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <vector>
#include "support/bench_support.h"

namespace {

using bench_support::median;

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void BM_ProgramStartToFirstFrame(benchmark::State& state) {
    const QString display = qEnvironmentVariable("VIRNAK_TEST_DISPLAY");
    if (display.isEmpty()) {
        state.SkipWithError("VIRNAK_TEST_DISPLAY is not set");
        return;
    }
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("data"));
    const QString program = folder.filePath(QStringLiteral("virnak"));
    QFile::copy(QStringLiteral(VIRNAK_PROGRAM), program);
    QFile::copy(QStringLiteral(VIRNAK_START_PROBE), folder.filePath(QStringLiteral("data/app.so")));
    QFile::link(QStringLiteral(VIRNAK_ASSET_DIR), folder.filePath(QStringLiteral("data/app_assets")));
    QFile::copy(QStringLiteral(VIRNAK_DATA_DIR "/deployment.json"), folder.filePath(QStringLiteral("data/deployment.json")));
    const QString report = folder.filePath(QStringLiteral("first_frame"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("VIRNAK_BENCH_FIRST_FRAME"), report);
    env.insert(QStringLiteral("HOME"), folder.path());  // a fresh profile: no stored session or settings
    std::vector<double> times;
    for (auto _ : state) {
        QFile::remove(report);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.path());
        const qint64 started = monotonicNs();
        process.start(program, {});
        if (!process.waitForFinished(30000)) {
            process.kill();
            state.SkipWithError("the program did not draw a frame in time");
            return;
        }
        QFile file(report);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError(("no first frame: " + process.readAllStandardError().right(2000)).constData());
            return;
        }
        const double seconds = double(file.readAll().toLongLong() - started) / 1e9;
        times.push_back(seconds * 1000);
        state.SetIterationTime(seconds);
    }
    state.counters["median_ms"] = median(times);
}

}  // namespace

BENCHMARK(BM_ProgramStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench_support::runBenchmarks(argc, argv);
}
