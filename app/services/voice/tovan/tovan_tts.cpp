/*
 * Turns one line of text into audio and plays it. speak refuses an unloaded worker or an overlong
 * text, cleans the text, has the worker synthesise it sentence by sentence, joins the pieces and
 * hands them to the player through play. Its early exits are logged and give false. load has to
 * succeed before speak does anything.
 */
#include "services/voice/tovan/tovan_tts.h"

#include <cmath>

#include "services/diagnostics_log.h"
#include "services/voice/korean_speech_text.h"
#include "services/voice/reply_text.h"
#include "services/voice/sentence_splitter.h"

namespace voice {

std::vector<float> concatPcmWithPauses(const std::vector<std::vector<float>>& chunks, int sampleRate) {
    // Also keeps chunks.size() - 1 below from wrapping round.
    if (chunks.empty()) return {};
    if (chunks.size() == 1) return chunks.front();
    // At 24,000 Hz the pause is 6,720 samples, so three chunks get 13,440 samples of silence in
    // total.
    const std::size_t pause = sampleRate > 0 ? static_cast<std::size_t>(std::lround(sampleRate * 280.0 / 1000.0)) : 0;
    std::size_t total = pause * (chunks.size() - 1);
    for (const auto& chunk : chunks) total += chunk.size();
    std::vector<float> out;
    out.reserve(total);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0) out.insert(out.end(), pause, 0.0f);
        out.insert(out.end(), chunks[i].begin(), chunks[i].end());
    }
    return out;
}

QString speechTextFor(const QString& text, const QString& lang) {
    QString plain = companion::stripMarkdownForSpeech(text);
    if (lang == QLatin1String("ko")) plain = companion::normalizeKoreanSpeechPronunciation(companion::normalizeKoreanTtsText(plain));
    return plain;
}

TovanTts::TovanTts(std::unique_ptr<TovanTtsWorker> worker, std::unique_ptr<TovanPcmPlayer> player)
    : worker_(std::move(worker)), player_(std::move(player)) {}

QCoro::Task<bool> TovanTts::load(TovanModelFiles files) {
    const bool spawned = co_await worker_->spawn(std::move(files));
    // The audio engine is prepared only once there is a model to speak with; a failure there does
    // not change the result.
    if (spawned) co_await player_->ensureInit();
    co_return spawned;
}

QCoro::Task<bool> TovanTts::speak(QString text, QString lang, int sid) {
    if (!worker_->isLoaded()) {
        core::diagLog("TovanTts.speak: worker 미로드 — false");
        co_return false;
    }
    // Measured on the raw text, markdown included; exactly 1,000 units still pass.
    if (text.size() > kMaxTextUnits) {
        core::diagLog(QStringLiteral("TovanTts.speak: 텍스트가 너무 김(%1) — false").arg(text.size()));
        co_return false;
    }
    const QString plain = speechTextFor(text, lang);
    if (plain.trimmed().isEmpty()) {
        core::diagLog("TovanTts.speak: 평문화 후 빈 텍스트 — false (원문 \"" + text + "\")");
        co_return false;
    }
    const QStringList sentences = companion::splitIntoSentences(plain);
    if (sentences.size() >= 2) {
        std::vector<std::vector<float>> chunks;
        int sampleRate = 0;
        // One request at a time: the next sentence is sent after the previous answer or time-out.
        // A failed sentence is left out together with its pause, so four good ones out of five are
        // joined with three pauses.
        for (const QString& sentence : sentences) {
            std::optional<TovanPcm> pcm = co_await worker_->generate(lang, sid, sentence);
            if (!pcm) {
                core::diagLog("TovanTts.speak: 문장 합성 실패(건너뜀) — \"" + sentence + "\"");
                continue;
            }
            // The last successful sentence sets the rate of the joined clip, so all sentences must
            // come at one rate.
            sampleRate = pcm->sampleRate;
            chunks.push_back(std::move(pcm->samples));
        }
        if (chunks.empty()) {
            core::diagLog("TovanTts.speak: 모든 문장 합성 실패 — false");
            co_return false;
        }
        std::vector<float> joined = concatPcmWithPauses(chunks, sampleRate);
        core::diagLog(QStringLiteral("TovanTts.speak: 문장 %1개 중 %2개 합성, 쉼 280ms, 샘플 %3개, %4Hz")
                          .arg(sentences.size())
                          .arg(chunks.size())
                          .arg(joined.size())
                          .arg(sampleRate));
        co_return co_await play(std::move(joined), sampleRate);
    }
    // Reached when the splitter gives one sentence or none; the whole cleaned text is sent.
    std::optional<TovanPcm> pcm = co_await worker_->generate(lang, sid, plain);
    if (!pcm) {
        core::diagLog("TovanTts.speak: generate null(빈오디오/합성 실패) — false");
        co_return false;
    }
    co_return co_await play(std::move(pcm->samples), pcm->sampleRate);
}

QCoro::Task<bool> TovanTts::play(std::vector<float> samples, int sampleRate) {
    // A line counts as spoken only when a voice played it.
    const bool played = co_await player_->playAll(std::move(samples), sampleRate);
    if (!played) core::diagLog("TovanTts.speak: 재생할 음성 없음 — false");
    co_return played;
}

QCoro::Task<> TovanTts::stop() {
    co_await player_->stop();
}

}  // namespace voice
