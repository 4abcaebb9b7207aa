#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <vector>

#include "services/voice/tovan/tovan_model_files.h"
#include "services/voice/tovan/tovan_pcm_player.h"
#include "services/voice/tovan/tovan_tts_worker.h"

namespace voice {

/// The companion's speech synthesis: owns the synthesis worker and the PCM player. A line of several
/// sentences is synthesised sentence by sentence, joined with 280 ms pauses and played as one clip.
class TovanTts {
public:
    /// The most UTF-16 units of one text to speak: more than any line the companion says (a narration line,
    /// a trimmed reply), and little enough that its audio stays small, whatever the text holds.
    static constexpr qsizetype kMaxTextUnits = 1000;

    TovanTts(std::unique_ptr<TovanTtsWorker> worker, std::unique_ptr<TovanPcmPlayer> player);

    /// Starts the worker with the model (once); true once loaded. Safe to call before every line.
    QCoro::Task<bool> load(TovanModelFiles files);
    /// Speaks `text` in `lang` ("ko", "en", "ja", "zh") with speaker `sid`; true when a voice played it
    /// (after playback ended, was stopped or timed out), false when nothing was played (also for a text
    /// longer than kMaxTextUnits, which is never synthesised).
    QCoro::Task<bool> speak(QString text, QString lang, int sid);
    QCoro::Task<> stop();
    bool loaded() const { return worker_->isLoaded(); }

    TovanTtsWorker& worker() { return *worker_; }
    TovanPcmPlayer& player() { return *player_; }

private:
    QCoro::Task<bool> play(std::vector<float> samples, int sampleRate);

    std::unique_ptr<TovanTtsWorker> worker_;
    std::unique_ptr<TovanPcmPlayer> player_;
};

/// The chunks in order with 280 ms of silence between neighbours (none with a rate of 0 or below);
/// one chunk is returned as it is.
std::vector<float> concatPcmWithPauses(const std::vector<std::vector<float>>& chunks, int sampleRate);

/// The text as it is sent to the synthesizer: markdown stripped, and for "ko" the Korean speech forms.
QString speechTextFor(const QString& text, const QString& lang);

}  // namespace voice
