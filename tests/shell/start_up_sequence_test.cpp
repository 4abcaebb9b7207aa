#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QWidget>

#include "base/log.h"
#include "engine/app_binding.h"
#include "features/game/game_page_deps.h"
#include "features/game/hud/global_voice_mic_dock.h"
#include "pump.h"
#include "services/secure_store.h"
#include "shell/app_services.h"
#include "shell/virnak_app.h"
#include "start_up.h"

// The whole start-up of the application, once per process (its services live for the run).
namespace {

using companion::ElumaVoiceState;

QStringList startupLines(const base::LogCapture& log) {
    QStringList lines;
    for (const QString& line : log.matching(QStringLiteral("[startup]"))) lines << line.section(QStringLiteral("] "), 1);
    return lines;
}

/// A binding without an engine or assets: the root widget goes into a plain parent widget.
class TestBinding : public engine::AppBinding {
public:
    engine::BinaryMessenger& messenger() override { return pair.app(); }
    void setRootWidget(QWidget* root) override { root->setParent(&view); }
    QString assetsPath() const override { return {}; }

    engine::MessengerPair pair;
    QWidget view;
};

TEST(StartUpSequence, startsTheBackgroundServicesInOrderAndShowsTheUiBeforeAnyFinishes) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
    qputenv("VIRNAK_WEB_BASE_URL", "http://127.0.0.1:9");  // nothing listens: remote documents fail at once
    TestBinding binding;
    base::LogCapture log;
    app::VirnakApp* root = QCoro::waitFor(app::main(binding, {}));
    ASSERT_NE(root, nullptr);

    EXPECT_EQ(startupLines(log).mid(0, 7),
              QStringList({"AudioService.initialize", "GraphicsSettingsController.load",
                           "OverheadSettingsController.load", "TovanSettings.load", "initGameKnowledge",
                           "NarrationController.initOta", "ElumaModelBootstrap.start"}));
    // The UI is up while the model bootstrap still waits out its delay.
    app::AppServices& services = app::AppServices::ensure({}, core::secureStore());
    ASSERT_TRUE(services.companion);
    EXPECT_EQ(services.companion->speech().bootstrap().status().value(), voice::ElumaBootStatus::idle);

    // The game's memory report asks the companion's own speech engines whether they are loaded.
    const std::shared_ptr<game::GamePageDeps>& deps = root->container().read(game::gamePageDepsProvider);
    ASSERT_TRUE(deps->companion.speechRecognizerLoaded && deps->companion.speechSynthesizerLoaded);
    EXPECT_EQ(deps->companion.speechRecognizerLoaded(), services.companion->speech().stt().exists());
    EXPECT_EQ(deps->companion.speechSynthesizerLoaded(), services.companion->speech().tts().loaded());

    // The companion's microphone dock lies over the routed pages.
    int docks = 0;
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (dynamic_cast<hud::GlobalVoiceMicDock*>(widget)) ++docks;
    EXPECT_EQ(docks, 1);

    // The companion's listening state now mutes the game's audio, and releases it.
    services.companion->voice().state().setValue(ElumaVoiceState::listening);
    EXPECT_TRUE(services.audio.micMuted());
    services.companion->voice().state().setValue(ElumaVoiceState::idle);
    EXPECT_FALSE(services.audio.micMuted());
    engine_test::pump(50);
}

}  // namespace
