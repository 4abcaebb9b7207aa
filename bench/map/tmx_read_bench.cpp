// Reading the main map's Tiled file (600 x 600 tiles a layer, CSV data) with its tilesets, as the
// first entry of a run does on a worker before the world can show: the text is read, the result
// thrown away. Run from a release build: build/release/bench/map/tmx_read_bench.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include "support/bench_support.h"
#include "tiled/tmx_reader.h"

namespace {

const QString kMapFolder = QStringLiteral(VIRNAK_ASSET_DIR "/assets/render/map/");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_ReadMainMap(benchmark::State& state) {
    const QByteArray tmx = readAll(kMapFolder + QStringLiteral("virnak_map.tmx"));
    tiled::TilesetSources tilesets;
    static const QRegularExpression kSource(QStringLiteral(R"re(<tileset\b[^>]*\bsource="([^"]+)")re"));
    for (auto it = kSource.globalMatch(QString::fromUtf8(tmx)); it.hasNext();) {
        const QString source = it.next().captured(1);
        tilesets.insert(source, readAll(kMapFolder + source));
    }
    if (tmx.isEmpty() || !tiled::readMap(tmx, tilesets)) {
        state.SkipWithError("the main map is not readable");
        return;
    }
    for (auto _ : state) {
        tiled::MapResult result = tiled::readMap(tmx, tilesets);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * tmx.size());
    state.SetLabel(bench_support::loadLabel());
}
BENCHMARK(BM_ReadMainMap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench_support::runBenchmarks(argc, argv);
}
