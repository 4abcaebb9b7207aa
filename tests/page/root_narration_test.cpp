// The companion narrates in the application's real root over the local stack: the shipped rules, the
// newer copy the local web host serves (downloaded, accepted and cached at start-up), and the line
// handed to the stand-in synthesizer when the character enters the zone, as the diagnostics log
// records it and the subtitle card shows it.
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "features/game/hud/hud_messages.h"
#include "root_game_fixture.h"
#include "services/narration/narration_config.h"
#include "services/voice/speech_model_pins.h"
#include "shell/app_services.h"
#include "storage/in_memory_key_value_store.h"
#include "web_host/web_host_peer.h"

namespace {

using page_test::RootGame;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The diagnostics file's lines written since the case began.
class DiagnosticsTail {
public:
    DiagnosticsTail() : path_(QStringLiteral("%1/virnak/virnak_diag.log").arg(qEnvironmentVariable("XDG_STATE_HOME"))) {
        start_ = QFileInfo(path_).size();
    }
    QStringList lines() const {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(start_)) return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList matching(const QString& text) const { return lines().filter(text); }

private:
    QString path_;
    qint64 start_ = 0;
};

/// The local stack's web host as local play starts it: the speech models and the rule documents.
testpeers::WebHostPeer& webHost() {
    static testpeers::WebHostPeer* peer = [] {
        auto* p = new testpeers::WebHostPeer;
        p->serveDirectory(QStringLiteral(VIRNAK_SPEECH_WEBROOT));
        p->listen();
        return p;
    }();
    return *peer;
}

/// The process-wide services as start-up makes them for local play, started in the background once.
app::AppServices& startedServices() {
    static storage::InMemoryKeyValueStore secure;
    static storage::InMemoryKeyValueStore preferences;
    static QTemporaryDir support;
    app::AppServices& services = app::AppServices::ensure(QStringLiteral(VIRNAK_ASSET_DIR), secure);
    if (services.companion) return services;
    voice::SpeechModelPins pins;
    pins.apply(fileBytes(QStringLiteral(VIRNAK_SPEECH_LOCAL_PINS)));
    services.createCompanion(app::CompanionServices::Dependencies{
        services.audioEngine, services.audio, preferences, services.scheduler, services.clock,
        QUrl(webHost().baseUrl()), support.path(), QStringLiteral(VIRNAK_ASSET_DIR), pins, false, false,
        QStringLiteral("ko")});
    services.startInBackground();
    return services;
}

/// The root in Korean, the rules' own language, with the companion's services of local play.
class RootNarration : public RootGame {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariable("XDG_STATE_HOME").isEmpty());
        localeName = QStringLiteral("ko");
        startedServices();
        RootGame::SetUp();
    }

    app::CompanionServices& companion() { return *app::AppServices::current()->companion; }

    /// Turns the loop, the zone's clock with it, until `done` (up to the tests' ceiling of real time:
    /// the speech models load on workers, slowly under the sanitizers).
    bool waitLong(const std::function<bool()>& done) {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < testing_support::kEventCeilingMs) {
            pump(1);
            zoneClock.advance(16);
            testing_support::awaitEvents(1);
        }
        return done();
    }

    QString subtitle() const {
        auto* card = dynamic_cast<hud::NarrationSubtitleCard*>(visible(QStringLiteral("narration-subtitle-card")));
        return card ? card->text() : QString();
    }

    DiagnosticsTail diagnostics;
};

TEST_F(RootNarration, theShippedRulesAndTheirNewerCopyLoadWithoutWarnings) {
    const companion::NarrationConfig shipped =
        companion::NarrationConfig::parse(fileBytes(QStringLiteral(VIRNAK_ASSET_DIR "/assets/config/narration.yaml")));
    EXPECT_TRUE(shipped.warnings.isEmpty()) << shipped.warnings.join('\n').toStdString();
    // A rule for each event the game raises.
    for (int t = 0; t <= static_cast<int>(companion::NarrationTrigger::idle); ++t) {
        const auto trigger = static_cast<companion::NarrationTrigger>(t);
        EXPECT_FALSE(shipped.rulesFor(trigger).empty()) << companion::narrationTriggerWord(trigger).toStdString();
    }

    // Start-up takes the web host's copy: newer, the same rules, written to the cache as served.
    ASSERT_TRUE(waitLong([&] { return companion().narration().config().version > shipped.version; }))
        << diagnostics.lines().join('\n').toStdString();
    const companion::NarrationConfig& inUse = companion().narration().config();
    EXPECT_EQ(inUse.rules.size(), shipped.rules.size());
    EXPECT_EQ(fileBytes(companion().narration().cachePath()), fileBytes(QStringLiteral(VIRNAK_SPEECH_WEBROOT "/config/narration.json")));
    EXPECT_TRUE(diagnostics.matching(QStringLiteral("Narration: yaml")).isEmpty()) << "no load failure, no warning";
}

TEST_F(RootNarration, enteringTheZoneIsSpokenAndShown) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    // The first entry of this character: the greeting, with the character's name filled in, shown as
    // the subtitle and handed to the synthesizer while the companion speaks.
    const QString greeting =
        QStringLiteral("Hunter, 반가워! 나는 eluma야. 마이크 버튼을 누르고 말을 걸면 사냥을 도와줄게.");
    ASSERT_TRUE(waitLong([&] {
        return subtitle().startsWith(greeting) && companion().voice().state().value() == companion::ElumaVoiceState::speaking;
    })) << subtitle().toStdString() << "\n" << diagnostics.lines().join('\n').toStdString();
    const QStringList lines = diagnostics.lines();
    const qsizetype handed = lines.indexOf(QRegularExpression(QStringLiteral(".* Narration: 발화 → ") +
                                                              QRegularExpression::escape(greeting) + ".*"));
    ASSERT_GE(handed, 0) << lines.join('\n').toStdString();
    EXPECT_GE(lines.indexOf(QRegularExpression(QStringLiteral(".* ElumaVoice speak: generate 직전 .*")), handed), 0)
        << lines.join('\n').toStdString();
}

}  // namespace
