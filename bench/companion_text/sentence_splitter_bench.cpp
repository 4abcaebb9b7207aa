// The sentence splitter fed a streamed reply as the voice path feeds it, delta by delta:
//   ReplyWithoutSentenceEnd: 2 MiB of UTF-8 (Korean words and blanks, no sentence end) in pieces of
//     100 characters; target under 50 ms for the whole reply in the release build;
//   ReplyOfSentences: the same size made of ordinary short sentences, for comparison.
// Counter "target_ms" beside the measured time.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "services/voice/sentence_splitter.h"

namespace {

constexpr qsizetype kPiece = 100;
constexpr qsizetype kReplyBytes = 2 * 1024 * 1024;

/// `unit` repeated to about kReplyBytes of UTF-8, cut into pieces of kPiece characters.
QStringList streamOf(const QString& unit) {
    const qsizetype units = kReplyBytes / unit.toUtf8().size();
    const QString reply = unit.repeated(units);
    QStringList pieces;
    for (qsizetype at = 0; at < reply.size(); at += kPiece) pieces << reply.mid(at, kPiece);
    return pieces;
}

void feed(benchmark::State& state, const QStringList& pieces) {
    qsizetype sentences = 0;
    for (auto _ : state) {
        companion::SentenceSplitter splitter;
        for (const QString& piece : pieces) sentences += splitter.add(piece).size();
        benchmark::DoNotOptimize(splitter.flush());
    }
    state.counters["target_ms"] = 50;
    state.counters["sentences"] = benchmark::Counter(double(sentences), benchmark::Counter::kAvgIterations);
}

void ReplyWithoutSentenceEnd(benchmark::State& state) {
    feed(state, streamOf(QStringLiteral("강동구 사냥터에서 물약을 챙겨 가 ")));
}
BENCHMARK(ReplyWithoutSentenceEnd)->Unit(benchmark::kMillisecond);

void ReplyOfSentences(benchmark::State& state) {
    feed(state, streamOf(QStringLiteral("강동구 사냥터로 가자. 물약은 챙겼어? ")));
}
BENCHMARK(ReplyOfSentences)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
