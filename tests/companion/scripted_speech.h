/*
 * Stands in for the microphone, the recogniser and the player, so tests can drive the voice
 * controller without hardware or models. Tests set the answer fields beforehand and read the
 * counters and lists afterwards. The coroutines finish without suspending, except speakTts() while
 * holdPlayback is set, which waits on a shared result that stopTts() completes.
 */
#pragma once

#include <QStringList>
#include <memory>

#include "base/shared_result.h"
#include "base/stream.h"
#include "services/voice/companion_speech.h"

namespace companion_test {

/// Speech services whose microphone levels, recognition and playback the test scripts: the recorder
/// publishes the levels the test feeds, recognition answers `heard`, and playback records each line
/// (held open while `holdPlayback`, until stopTts()).
class ScriptedSpeech final : public voice::CompanionSpeech {
public:
    QCoro::Task<bool> hasPermission(bool request) override {
        permissionRequests.append(request);
        co_return granted;
    }
    QCoro::Task<bool> startRecorder() override {
        ++starts;
        co_return recorderStarts;
    }
    std::optional<QByteArray> stopRecorder() override {
        ++stops;
        return clip;
    }
    void cancelRecorder() override { ++cancels; }
    base::Stream<double> levels() override { return levelSource.stream(); }
    QCoro::Task<bool> ensureSttReady() override { co_return sttReady; }
    QCoro::Task<voice::SttResult> transcribeWav(QByteArray) override {
        ++transcriptions;
        co_return heard;
    }
    bool ttsModelReady() const override { return ttsReady; }
    QCoro::Task<bool> loadTts() override { co_return ttsLoads; }
    QCoro::Task<bool> speakTts(QString text, QString lang, int sid) override {
        // Recorded before any wait, so a test sees the line while its playback is still held.
        spoken.append(text);
        spokenLangs.append(lang);
        lastSid = sid;
        if (holdPlayback) {
            held = std::make_shared<base::SharedResult<bool>>();
            // The local copy keeps this result alive for the suspended coroutine even if a later
            // speakTts() replaces `held`.
            auto wait = held;
            co_await *wait;
        }
        co_return true;
    }
    QCoro::Task<> stopTts() override {
        ++ttsStops;
        if (held) held->complete(true);
        co_return;
    }
    // The voice expected when speak() is given no sid: the controller test then reads 3 in
    // lastSid.
    int effectiveElumaSid() const override { return 3; }
    voice::ElumaBootStatus bootStatus() const override { return boot; }

    base::StreamController<double> levelSource;
    bool granted = true;
    bool recorderStarts = true;
    std::optional<QByteArray> clip = QByteArray(44, '\0');
    bool sttReady = true;
    voice::SttResult heard;
    bool ttsReady = true;
    bool ttsLoads = true;
    bool holdPlayback = false;
    voice::ElumaBootStatus boot = voice::ElumaBootStatus::ready;

    // One entry per hasPermission() call, which tells a silent check (false) from a real request
    // (true).
    QList<bool> permissionRequests;
    int starts = 0;
    int stops = 0;
    int cancels = 0;
    int transcriptions = 0;
    int ttsStops = 0;
    QStringList spoken;
    QStringList spokenLangs;
    int lastSid = -1;
    std::shared_ptr<base::SharedResult<bool>> held;
};

}  // namespace companion_test
