/*
 * Checks how sound settings travel between a key-value store and the settings store, in both
 * directions. A table of stored texts drives the loading cases, and separate tests cover the exact
 * saved text and failing reads and writes. Each test runs its tasks through finishNow, which
 * demands completion without suspending, and a LogCapture counts the failure lines. A failed load
 * shows up as an empty optional plus one log line, never as an exception.
 */
#include "services/settings/sound_settings_store.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "storage/in_memory_key_value_store.h"
#include "support/recording_key_value_store.h"

namespace {

using game_audio::SoundCategory;
using game_settings::SoundSettingsRecord;
using game_settings::SoundSettingsStore;

// One loading case. An absent `stored` leaves the key out of the store, which is a different case
// from an empty text under the key.
struct StoredCase {
    const char* label;
    std::optional<QString> stored;
    std::optional<SoundSettingsRecord> expected;  // nullopt: the defaults stay
    bool logsFailure;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.label;
}

SoundSettingsRecord record(bool muted, bool voice, std::map<SoundCategory, double> volumes) {
    return {muted, voice, std::move(volumes)};
}

// Damage is handled at two levels. A bad member costs only itself: bgm 1.4 becomes 1.0, -3 becomes
// 0.0, and the unknown "drums" is dropped. A text volume or a wrong container discards the whole
// record, so the valid "muted":true beside "loud" is lost too.
const StoredCase kCases[] = {
    {"nothing stored", std::nullopt, std::nullopt, false},
    {"empty text", "", std::nullopt, false},
    {"full record, out-of-range and unknown members",
     R"({"version":1,"muted":true,"voiceAssistant":false,"volumes":{"master":0.5,"bgm":1.4,"drums":0.2}})",
     record(true, false, {{SoundCategory::master, 0.5}, {SoundCategory::bgm, 1.0}}), false},
    {"null volume is skipped", R"({"volumes":{"master":null,"attack":0.25}})",
     record(false, true, {{SoundCategory::attack, 0.25}}), false},
    {"text volume fails the whole load", R"({"muted":true,"volumes":{"master":"loud","bgm":0.1}})",
     std::nullopt, true},
    {"loose flags", R"({"muted":1,"voiceAssistant":"off"})", record(false, true, {}), false},
    {"null volumes and a later version", R"({"version":2,"volumes":null,"muted":true})",
     record(true, true, {}), false},
    {"negative volume is clamped", R"({"volumes":{"effects":-3,"footstep":0}})",
     record(false, true, {{SoundCategory::effects, 0.0}, {SoundCategory::footstep, 0.0}}), false},
    {"volumes not an object", R"({"volumes":[0.5]})", std::nullopt, true},
    {"not JSON", "{muted: yes", std::nullopt, true},
    {"not an object", "[1,2]", std::nullopt, true},
};

class SoundSettingsStoreLoad : public ::testing::TestWithParam<StoredCase> {};

TEST_P(SoundSettingsStoreLoad, readsTheStoredRecord) {
    const StoredCase& c = GetParam();
    audio_test::RecordingKeyValueStore storage;
    if (c.stored) storage.values.insert("sound_settings_v1", *c.stored);
    // The capture must exist before the load, since it sees only lines logged during its life.
    base::LogCapture log;
    // The temporary store lives to the end of this full expression, so the load has to finish
    // inside finishNow.
    const auto loaded = audio_test::finishNow(SoundSettingsStore(storage).load());
    // An assertion, not an expectation: the block below dereferences c.expected whenever something
    // was loaded.
    ASSERT_EQ(loaded.has_value(), c.expected.has_value());
    if (loaded) {
        EXPECT_EQ(loaded->muted, c.expected->muted);
        EXPECT_EQ(loaded->voiceAssistant, c.expected->voiceAssistant);
        EXPECT_EQ(loaded->volumes, c.expected->volumes);
    }
    EXPECT_EQ(log.matching("[SoundSettingsStore] 로드 실패(기본값 사용): ").size(), c.logsFailure ? 1 : 0)
        << log.lines().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundSettingsStoreLoad, ::testing::ValuesIn(kCases));

TEST(SoundSettingsStore, savesMembersInOrderAndReadsThemBack) {
    audio_test::RecordingKeyValueStore storage;
    SoundSettingsStore store(storage);
    audio_test::finishNow(store.save(true, false,
                                     {{SoundCategory::master, 0.33},
                                      {SoundCategory::bgm, 0.6},
                                      {SoundCategory::footstep, 1.0},
                                      {SoundCategory::attack, 0.0},
                                      {SoundCategory::effects, 0.75}}));
    // Comparing the text pins the member order and the number format: whole volumes keep their
    // decimal point, as in 1.0 and 0.0.
    EXPECT_EQ(storage.values.value("sound_settings_v1"),
              R"({"version":1,"muted":true,"voiceAssistant":false,"volumes":{"master":0.33,"bgm":0.6,)"
              R"("footstep":1.0,"attack":0.0,"effects":0.75}})");
    const auto loaded = audio_test::finishNow(store.load());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->muted);
    EXPECT_EQ(loaded->volumes.at(SoundCategory::effects), 0.75);
}

TEST(SoundSettingsStore, aStoreThatCannotBeReadIsLoggedAndTheDefaultsStay) {
    storage::InMemoryKeyValueStore storage;
    // The stored value is valid and written before reads start to fail, so only the failing read
    // can explain an empty result.
    audio_test::finishNow(storage.write(QStringLiteral("sound_settings_v1"), QStringLiteral(R"({"muted":true})")));
    storage.setReadsFail(true);
    base::LogCapture log;
    EXPECT_FALSE(audio_test::finishNow(SoundSettingsStore(storage).load()).has_value());
    EXPECT_EQ(log.matching("[SoundSettingsStore] 로드 실패(기본값 사용): ").size(), 1) << log.lines().join("\n").toStdString();
}

TEST(SoundSettingsStore, failedWriteIsLoggedAndSwallowed) {
    audio_test::RecordingKeyValueStore storage;
    storage.failWrites = true;
    base::LogCapture log;
    // The write reports false and stores nothing. The task must still complete normally, with the
    // log line as the only trace.
    audio_test::finishNow(SoundSettingsStore(storage).save(false, true, {}));
    EXPECT_EQ(log.matching("[SoundSettingsStore] 저장 실패: ").size(), 1);
}

}  // namespace
