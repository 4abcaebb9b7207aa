/*
 * Wires the companion's services to each other and to the shared ones, lists what they load at
 * start-up, and adapts the running game for narration. Speech feeds the voice controller, and
 * narration uses both that controller and the bubble. Narration asks for the game through a
 * callback, so it follows whichever game is current at that moment.
 */
#include "shell/companion_services.h"

#include <QDir>

#include "features/game/hud/voice_ui_registry.h"
#include "services/voice/game_knowledge_init.h"
#include "state/companion_game.h"

namespace app {

// Members are built in declaration order, so d_ must stay first: the parameter has been moved
// from, and the rest read d_ instead.
CompanionServices::CompanionServices(Dependencies dependencies)
    : d_(std::move(dependencies)),
      speech_(voice::SpeechServices::Dependencies{network_, d_.audioEngine, d_.preferences, d_.scheduler, d_.clock,
                                                  d_.webBaseUrl, d_.appSupportDir, d_.pins, d_.staging}),
      companionSpeech_(speech_),
      chatConfig_(d_.clock, d_.requireHttps),
      chat_(network_, chatConfig_, d_.scheduler, d_.clock),
      voice_(companion::ElumaVoiceController::Dependencies{companionSpeech_, d_.preferences, d_.scheduler, d_.clock,
                                                           d_.audio.voiceAssistantEnabled(), d_.deviceLang}),
      bubble_(d_.scheduler),
      narration_(companion::NarrationController::Dependencies{
          voice_, bubble_, d_.preferences, d_.scheduler, d_.clock, d_.audio.voiceAssistantEnabled(), network_,
          QDir(d_.assetDir).filePath(QStringLiteral("assets/config/narration.yaml")), d_.appSupportDir, d_.webBaseUrl,
          d_.staging, [] { return hud::VoiceUiRegistry::hasOpenSheet(); }, [this] { return narrationGame(); }}) {}

// The steps capture this and may still be running after start-up returns, so this object must
// outlive them.
std::vector<BackgroundStep> CompanionServices::backgroundSteps() {
    return {
        {QStringLiteral("TovanSettings.load"), [this] { return speech_.settings().load(); }},
        {QStringLiteral("initGameKnowledge"),
         [this] {
             return companion::initGameKnowledge(
                 {network_, d_.scheduler, d_.appSupportDir, d_.webBaseUrl, d_.staging});
         }},
        {QStringLiteral("NarrationController.initOta"), [this] { return narration_.initOta(); }},
        {QStringLiteral("ElumaModelBootstrap.start"), [this] { return speech_.bootstrap().start(); }},
    };
}

companion::NarrationGame* CompanionServices::narrationGame() {
    game::IsoHuntGame* game = companionGameNotifier().value();
    if (!game) return nullptr;
    // The source is rebuilt only when the game pointer differs from the last one. Rebuilding
    // destroys the previous source, so callers should ask again rather than keep the returned
    // pointer.
    if (game != narrationSourceGame_) {
        narrationSource_.emplace(*game);
        narrationSourceGame_ = game;
    }
    return &*narrationSource_;
}

}  // namespace app
