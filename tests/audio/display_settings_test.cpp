/*
 * Checks how the graphics and overhead display settings are read from, changed in and written to a
 * key-value store. The load tests put a JSON text under the settings key, let a new controller
 * load it, then compare its value and count the failure lines in the log. The update tests go the
 * other way: a change reaches the listeners first, then the store, and a change that alters
 * nothing reaches neither. The recording store keeps the values and the writes in memory and can
 * be told to fail.
 */
#include <gtest/gtest.h>

#include "base/log.h"
#include "services/settings/graphics_settings_controller.h"
#include "services/settings/overhead_settings_controller.h"
#include "support/recording_key_value_store.h"

namespace {

using game_settings::GraphicsSettings;
using game_settings::GraphicsSettingsController;
using game_settings::OverheadSettings;
using game_settings::OverheadSettingsController;
using game_settings::ParticleLevel;

// Runs one load from start to finish in its constructor, for either controller. The order of the
// members matters: the controller refers to the storage and so must be destroyed before it, and
// the log capture must exist before the load can report anything.
template <typename Controller>
struct Loaded {
    audio_test::RecordingKeyValueStore storage;
    base::LogCapture log;
    std::unique_ptr<Controller> controller;

    Loaded(const char* key, std::optional<QString> stored) {
        // With no value the key stays absent, which is a different case from a key that holds an
        // empty text.
        if (stored) storage.values.insert(key, *stored);
        controller = std::make_unique<Controller>(storage);
        audio_test::finishNow(controller->load());
    }
    int loadFailures(const char* tag) const {
        // The Korean text says that loading failed and the defaults are used. It has to agree with
        // the controller's own message, or the cases that expect a failure will count 0.
        return static_cast<int>(
            log.matching(QStringLiteral("[%1] 로드 실패(기본값 사용): ").arg(tag)).size());
    }
};

struct GraphicsCase {
    const char* label;
    std::optional<QString> stored;
    GraphicsSettings expected;
    bool logsFailure;
};
void PrintTo(const GraphicsCase& c, std::ostream* os) {
    *os << c.label;
}

class GraphicsLoad : public ::testing::TestWithParam<GraphicsCase> {};

TEST_P(GraphicsLoad, readsTheStoredSettings) {
    Loaded<GraphicsSettingsController> loaded("graphics_settings_v1", GetParam().stored);
    EXPECT_EQ(loaded.controller->value(), GetParam().expected);
    EXPECT_EQ(loaded.loadFailures("GraphicsSettingsStore"), GetParam().logsFailure ? 1 : 0);
}

// Missing fields, null fields and an unknown level name are tolerated without a log line; the
// unknown level becomes low while the bools beside it are kept. A value of the wrong type, or text
// that is not JSON, gives up the whole object: with "off" next to a numeric showCombo, the
// defaults are expected and one failure is logged.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphicsLoad,
    ::testing::Values(GraphicsCase{"nothing stored", std::nullopt, {}, false},
                      GraphicsCase{"empty text", "", {}, false},
                      GraphicsCase{"only the version", R"({"version":1})", {}, false},
                      GraphicsCase{"unknown level keeps the bools",
                                   R"({"particle":"ultra","screenShake":false})",
                                   {ParticleLevel::low, true, false, true},
                                   false},
                      GraphicsCase{
                          "all set",
                          R"({"particle":"high","colorGrading":false,"screenShake":false,"showCombo":null})",
                          {ParticleLevel::high, false, false, true},
                          false},
                      GraphicsCase{"number for a bool", R"({"particle":"off","showCombo":0})", {}, true},
                      GraphicsCase{"number for the level", R"({"particle":2})", {}, true},
                      GraphicsCase{"not JSON", "particle=high", {}, true}));

struct OverheadCase {
    const char* label;
    std::optional<QString> stored;
    OverheadSettings expected;
    bool logsFailure;
};
void PrintTo(const OverheadCase& c, std::ostream* os) {
    *os << c.label;
}

// Applies a change to the defaults, so an expectation names just the fields that differ from them.
OverheadSettings overheadWith(OverheadSettings::Change change) {
    return OverheadSettings{}.copyWith(change);
}

class OverheadLoad : public ::testing::TestWithParam<OverheadCase> {};

TEST_P(OverheadLoad, readsTheStoredSettings) {
    Loaded<OverheadSettingsController> loaded("overhead_settings_v1", GetParam().stored);
    EXPECT_EQ(loaded.controller->value(), GetParam().expected);
    EXPECT_EQ(loaded.loadFailures("OverheadSettingsStore"), GetParam().logsFailure ? 1 : 0);
}

// One bad field discards the good ones too: selfName true beside a textual mobLevel still expects
// the defaults, in which selfName is false. A null, in contrast, leaves only its own field at the
// default.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverheadLoad,
    ::testing::Values(OverheadCase{"nothing stored", std::nullopt, {}, false},
                      OverheadCase{"only the version", R"({"version":1})", {}, false},
                      OverheadCase{"own name on", R"({"selfName":true})", overheadWith({.selfName = true}),
                                   false},
                      OverheadCase{"null keeps the default", R"({"mobName":null,"mobLevel":false})",
                                   overheadWith({.mobLevel = false}), false},
                      OverheadCase{"text for a bool", R"({"selfName":true,"mobLevel":"true"})", {}, true},
                      OverheadCase{"an array", R"([true])", {}, true}));

TEST(OverheadSettings, defaultsShowOnlyTheOwnHpBarButEverythingOverOthers) {
    const OverheadSettings d;
    EXPECT_TRUE(d.selfHpBar);
    EXPECT_FALSE(d.selfName);
    EXPECT_FALSE(d.selfLevel);
    EXPECT_TRUE(d.remoteHpBar && d.remoteName && d.remoteLevel && d.mobHpBar && d.mobName && d.mobLevel);
    EXPECT_EQ(qHash(d), qHash(OverheadSettings{}));
    // Unequal values may share a hash in general; this pins down that mobName takes part in it.
    EXPECT_NE(qHash(d), qHash(overheadWith({.mobName = false})));
}

TEST(SettingsControllers, updateNotifiesFirstThenSavesEveryFieldAndASameValueDoesNothing) {
    audio_test::RecordingKeyValueStore storage;
    OverheadSettingsController controller(storage);
    // Constructing a controller is enough to make it the one that instance() returns.
    EXPECT_EQ(&OverheadSettingsController::instance(), &controller);
    std::vector<OverheadSettings> seen;
    QStringList writesWhenNotified;
    // The listener copies the list of writes as it stands at the moment of the call, which is how
    // the order of notifying and saving can be checked afterwards.
    auto subscription = controller.settings.listen([&](const OverheadSettings& value) {
        seen.push_back(value);
        writesWhenNotified = storage.writes;
    });

    audio_test::finishNow(controller.update({.remoteName = false}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(writesWhenNotified.isEmpty()) << "listeners hear of the change before it is saved";
    // The whole text is compared, so field order and spacing count. All nine fields are written
    // along with the version, although only remoteName was changed.
    EXPECT_EQ(storage.values.value("overhead_settings_v1"),
              R"({"version":1,"selfHpBar":true,"selfName":false,"selfLevel":false,"remoteHpBar":true,)"
              R"("remoteName":false,"remoteLevel":true,"mobHpBar":true,"mobName":true,"mobLevel":true})");

    // Both fields already hold these values, so the result equals the current settings: the
    // listener stays at one call and the store at the one write from before.
    audio_test::finishNow(controller.update({.remoteName = false, .mobHpBar = true}));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(storage.writes.size(), 1);
}

TEST(SettingsControllers, graphicsUpdateStoresTheLevelNameAndAFailedWriteKeepsTheValue) {
    audio_test::RecordingKeyValueStore storage;
    GraphicsSettingsController controller(storage);
    audio_test::finishNow(controller.update({.particle = ParticleLevel::high}));
    EXPECT_EQ(storage.values.value("graphics_settings_v1"),
              R"({"version":1,"particle":"high","colorGrading":true,"screenShake":true,"showCombo":true})");

    // Writes start to fail only after the first update has been stored, so the failure line
    // counted below belongs to the second update.
    storage.failWrites = true;
    base::LogCapture log;
    audio_test::finishNow(controller.update({.screenShake = false}));
    // A failed save is logged but not rolled back: the new value stays in effect in memory.
    EXPECT_FALSE(controller.value().screenShake);
    EXPECT_EQ(log.matching("[GraphicsSettingsStore] 저장 실패: ").size(), 1);
}

}  // namespace
