// Narration rule documents from the web host, read and filled in as the narration controller does on
// the UI thread:
//   FlatListOfOneMebibyte: 1 MiB of "[0,0,...]" (half a million nodes), given up at the node bound;
//   ZoneFlood: 125 KB, one rule naming a landmark of 40,000 characters 5,000 times in its line, refused;
//   ShippedSizedRules: a clean set of 40 rules, read and each filled in once, for comparison.
// Target under 16 ms (one frame) for each in the release build; counter "target_ms" beside the time.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "services/narration/narration_config.h"
#include "services/narration/narration_fill.h"

namespace {

using namespace companion;

void readAndFill(benchmark::State& state, const QByteArray& document) {
    qsizetype filled = 0;
    for (auto _ : state) {
        const NarrationConfig config = NarrationConfig::parse(document);
        for (const NarrationRule& rule : config.rules)
            if (const auto fill = fillChosenRule(rule, NarrationContext{})) filled += fill->line.size();
        benchmark::DoNotOptimize(config.warnings.size());
    }
    state.counters["target_ms"] = 16;
    state.counters["filled_units"] = benchmark::Counter(double(filled), benchmark::Counter::kAvgIterations);
}

void FlatListOfOneMebibyte(benchmark::State& state) {
    readAndFill(state, "[" + QByteArray("0,").repeated(512 * 1024 - 1) + "0]");
}
BENCHMARK(FlatListOfOneMebibyte)->Unit(benchmark::kMillisecond);

void ZoneFlood(benchmark::State& state) {
    readAndFill(state, R"({"version": 5, "rules": [{"id": "w", "trigger": "game_enter", "recommend_zones": [")" +
                           QByteArray(40'000, 'z') + R"("], "say": ")" +
                           QByteArray("{recommend_zones}").repeated(5'000) + R"("}]})");
}
BENCHMARK(ZoneFlood)->Unit(benchmark::kMillisecond);

void ShippedSizedRules(benchmark::State& state) {
    QByteArray document = "version: 2\nrules:\n";
    for (int i = 0; i < 40; ++i) {
        document += "  - id: rule" + QByteArray::number(i) +
                    "\n    trigger: idle\n    when: {level: \">= 10 and < 30\"}\n"
                    "    say: \"{name}, {recommend_zones} 어때? 물약은 {potion_hp}개 남았어.\"\n"
                    "    recommend_zones: [practice, banpo]\n";
    }
    readAndFill(state, document);
}
BENCHMARK(ShippedSizedRules)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
