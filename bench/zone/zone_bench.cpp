// Hot paths of the zone protocol: decoding a full snapshot (15 to 20 arrive per second; in a session,
// target < 3 us) and dispatching server text lines.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <cstdint>

#include "protocol/snapshot_decoder.h"
#include "protocol/zone_message.h"
#include "support/bench_support.h"

namespace {

// Appends integers most significant byte first, keeping just the low bits of what it is given, so
// an oversized value is cut without notice: u8(300) writes 44. For example, u16(1234) writes 0x04
// and then 0xD2.
struct Writer {
    QByteArray data;
    void u8(int v) { data.append(static_cast<char>(v & 0xFF)); }
    void u16(int v) {
        u8(v >> 8);
        u8(v);
    }
    void u64(std::uint64_t v) {
        // The shift runs from 56 down to 0 to put the high byte first: 1000 becomes six zero
        // bytes, then 0x03 and 0xE8.
        for (int shift = 56; shift >= 0; shift -= 8) u8(static_cast<int>(v >> shift));
    }
};

/// 99 monsters, 99 players with 14-character names and 6 town characters.
QByteArray fullSnapshot() {
    Writer w;
    w.u8(0xA1);
    w.u16(0);
    w.u16(1234);                                 // tick
    for (int k = 0; k < 4; ++k) w.u16(100 * k);  // position, velocity
    w.u8(0x09);                                  // walk, autopilot
    w.u16(500);                                  // hp
    w.u16(600);                                  // maxHp
    // Matches the id of the first monster written below (2101 + 0), so the target is present in
    // the snapshot.
    w.u16(2101);                                 // target
    w.u8(3);                                     // shield ticks
    for (int k = 0; k < 10; ++k) w.u16(10 + k);  // potions, mp, maxMp, buffs, cooldown
    // Each count byte goes ahead of its records and must equal the bound of the loop that follows.
    // With 17 bytes a monster, 39 a player and 12 a town character, the whole snapshot is 5660
    // bytes.
    w.u8(99);
    for (int i = 0; i < 99; ++i) {
        w.u16(2101 + i);
        for (int k = 0; k < 4; ++k) w.u16(i * 10 + k);
        w.u8(i % 7 == 6 ? 1 : i % 6);
        w.u16(80);
        w.u16(100);
        w.u8(5);
        w.u8(i % 41);
    }
    w.u8(99);
    for (int i = 0; i < 99; ++i) {
        w.u64(1000 + static_cast<std::uint64_t>(i));
        for (int k = 0; k < 4; ++k) w.u16(i * 5 + k);
        w.u8(i % 7 == 6 ? 1 : i % 7);
        w.u8(10);
        w.u8(i % 2);
        w.u8(i % 16);
        w.u16(300);
        w.u16(400);
        // Adding i to 1000000 keeps the number at seven digits, so every name has the same length
        // and every player record the same size.
        const QByteArray name = QByteArray("Hunter_") + QByteArray::number(1000000 + i);  // 14 bytes
        w.u8(static_cast<int>(name.size()));
        w.data.append(name);
    }
    w.u8(6);
    for (int i = 0; i < 6; ++i) {
        w.u16(i + 1);
        for (int k = 0; k < 4; ++k) w.u16(k);
        // Two values share this byte: i % 5 in the low three bits and i % 8 above them, so i = 3
        // gives 3 | 24 = 27.
        w.u8((i % 5) | ((i % 8) << 3));
        w.u8(i);
    }
    return w.data;
}

void BM_DecodeFullSnapshot(benchmark::State& state) {
    const QByteArray bytes = fullSnapshot();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    // Runs once before timing, so a fixture that no longer matches the decoder reports an error
    // instead of a meaningless time. The short circuit keeps the second decode from being
    // dereferenced when the first one fails.
    if (!zone::decodeSnapBinary(bytes, at) || zone::decodeSnapBinary(bytes, at)->players.size() != 99) {
        state.SkipWithError("fixture does not decode to 99 players");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(zone::decodeSnapBinary(bytes, at));
}
BENCHMARK(BM_DecodeFullSnapshot);

// As the session decodes: one decoder for the whole session, the same players in every snapshot.
void BM_DecodeFullSnapshotInSession(benchmark::State& state) {
    const QByteArray bytes = fullSnapshot();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    // Built outside the timed loop, so all iterations share it, unlike the free function timed
    // above.
    zone::SnapshotDecoder decoder;
    for (auto _ : state) benchmark::DoNotOptimize(decoder.decode(bytes, at));
    state.SetLabel("target < 3 us");
}
BENCHMARK(BM_DecodeFullSnapshotInSession);

QList<QByteArray> mixedLines() {
    const QList<QByteArray> kinds{
        "EVENT 2101 130",
        "PROG 1 25 900 4 12 2 5 9",
        "CHAT 3 u1 Big_Bob hello there",
        "INV 5 6 7 s1_weapon,potion_x:2 s1_weapon s1_armor s1_accessory 8 c1 - l1 h1 b1 ore:3 s1:2 4 q1 "
        "skill_a",
        "PMEMB p1 3 0 2 7 - Ann 50 100 4 1 9 acc9 Cy_D 10 20 5 0",
        "TUPD 1 0 a,a,b:3 - b:3,b c:0",
        "DROP potion_hp 3",
        "SKILLFX 1000002 skill_b 10 -20",
        "EVENT x 1",
        "UNKNOWN 1 2 3",
    };
    QList<QByteArray> lines;
    // Cycles through the ten kinds, so each appears 1000 times and the kind changes from line to
    // line.
    for (int i = 0; i < 10'000; ++i) lines.append(kinds[i % kinds.size()]);
    return lines;
}

void BM_Dispatch10000Lines(benchmark::State& state) {
    const QList<QByteArray> lines = mixedLines();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(0);
    for (auto _ : state) {
        for (const QByteArray& line : lines) {
            const auto packet = zone::ZonePacket::fromDatagram(line);
            benchmark::DoNotOptimize(zone::decodeZonePacket(*packet, at));
        }
    }
}
BENCHMARK(BM_Dispatch10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the benchmarks run; it takes argc by reference and may remove options Qt
    // recognises.
    QCoreApplication app(argc, argv);
    return bench_support::runBenchmarks(argc, argv);
}
