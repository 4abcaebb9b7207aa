// Per-utterance costs of the companion's command path: finding a place in the player's words
// (every alias is folded on every call) and reading a typical command reply.
#include <benchmark/benchmark.h>

#include "game_data/landmark_catalog.h"
#include "game_data/voice_command.h"
#include "services/voice/voice_assistant_reply.h"

namespace {

void resolveLandmarkInAnUtterance(benchmark::State& state) {
    const QString utterance = QString::fromUtf8("강남역 6번 출구 쪽으로 가서 거기서 좀 기다려 줄래?");
    for (auto _ : state) benchmark::DoNotOptimize(game::resolveLandmark(utterance));
}
BENCHMARK(resolveLandmarkInAnUtterance);

void resolveLandmarkNamingNoPlace(benchmark::State& state) {
    const QString utterance = QStringLiteral("please drink a health potion and then stop everything you are doing");
    for (auto _ : state) benchmark::DoNotOptimize(game::resolveLandmark(utterance));
}
BENCHMARK(resolveLandmarkNamingNoPlace);

void parseCommandReply(benchmark::State& state) {
    const QString reply = QString::fromUtf8(
        R"({"route":"command","actions":[{"action":"equip","set":"s3"},{"action":"potion","potion":"hp","count":2},)"
        R"({"action":"hunt","location":"강남","retreatHpPct":30}],"say":"갈게요","reply":""})");
    const QString utterance = QString::fromUtf8("크롬 세트 끼고 물약 두 개 먹고 강남에서 사냥해");
    for (auto _ : state) benchmark::DoNotOptimize(game::parseAssistant(reply, utterance));
}
BENCHMARK(parseCommandReply);

}  // namespace

BENCHMARK_MAIN();
