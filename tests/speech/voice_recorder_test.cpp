// One listening turn of the recorder: chunks from the microphone, gated levels, the WAV clip.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QtEndian>

#include "base/event_loop.h"
#include "services/voice/sherpa_vad.h"
#include "services/voice/voice_recorder.h"
#include "support/speech_test_support.h"

using namespace speech_test;
using voice::VoiceRecorder;

namespace {

// A microphone whose chunks the test delivers.
class ScriptedMicrophone final : public voice::MicrophoneCapture {
public:
    // Finishes without suspending, so the recorder has its answer at once; the `request` flag is
    // kept so that a test can see whether the user would have been asked.
    QCoro::Task<bool> hasPermission(bool request) override {
        asked = request;
        co_return allowed;
    }
    bool start(std::function<void(QByteArray)> onChunk) override {
        sink = std::move(onChunk);
        ++starts;
        return true;
    }
    // Dropping the sink turns a later deliver() into a no-op, as with a microphone that has gone
    // quiet.
    void stop() override { sink = nullptr; }
    void cancel() override { sink = nullptr; }
    void deliver(const QByteArray& chunk) {
        if (sink) sink(chunk);
    }

    bool allowed = true;
    bool asked = false;
    int starts = 0;
    std::function<void(QByteArray)> sink;
};

class VoiceRecorderTest : public ::testing::Test {
protected:
    // The detector gets its model from the local peer, pinned to the very bytes the peer serves,
    // so the download passes its check without an outside network.
    VoiceRecorderTest()
        : vad({QUrl(host.peer.baseUrl()), host.supportDir(), pinOf(fileBytes(vadModelPath()))}),
          recorder(microphone, vad) {
        host.peer.serve("/models/silero-vad/silero_vad.onnx", fileBytes(vadModelPath()));
    }

    // start() fetches and creates the detector in the background; let that end before the peer goes.
    void TearDown() override {
        runTask(vad.ensureDownloaded());
        // Waits only when a turn was started, since nothing else sets the detector going here;
        // 1000 rounds of 10 ms bound the wait at about ten seconds.
        for (int i = 0; microphone.starts > 0 && i < 1000 && !vad.exists(); ++i) {
            QThread::msleep(10);
            QCoreApplication::processEvents();
        }
    }

    // Declaration order matters: the detector needs the host's address and the recorder needs both
    // microphone and detector. Destruction runs backwards, so the recorder goes first and the host
    // last.
    WebHostFixture host;
    ScriptedMicrophone microphone;
    voice::SherpaVad vad;
    VoiceRecorder recorder;
};

TEST_F(VoiceRecorderTest, turnKeepsEveryChunkAndHandsItOverAsOneClip) {
    std::vector<double> levels;
    auto subscription = recorder.pcmLevel().listen([&](const double& level) { levels.push_back(level); });
    ASSERT_TRUE(runTask(recorder.start()));
    EXPECT_TRUE(runTask(recorder.start()));  // already running
    EXPECT_EQ(microphone.starts, 1);
    EXPECT_TRUE(microphone.asked);

    const QByteArray pcm = toPcm16(recording16k("hello"));
    // 3200 bytes are 1600 samples of 16 bits, a tenth of a second at 16 kHz; the last chunk may be
    // shorter.
    for (qsizetype at = 0; at < pcm.size(); at += 3200) microphone.deliver(pcm.mid(at, 3200));
    base::flushPostedEvents();
    const std::optional<QByteArray> clip = recorder.stop();
    ASSERT_TRUE(clip.has_value());
    // The samples follow a 44-byte WAV header, whose last four bytes, at offset 40, hold the data
    // size in little-endian order.
    EXPECT_EQ(clip->mid(44), pcm);
    EXPECT_EQ(qFromLittleEndian<quint32>(clip->constData() + 40), static_cast<quint32>(pcm.size()));
    // One level per chunk, rounded up for a short last one: 7000 bytes give (7000 + 3199) / 3200 =
    // 3.
    EXPECT_EQ(levels.size(), static_cast<std::size_t>((pcm.size() + 3199) / 3200));
    EXPECT_FALSE(recorder.stop().has_value());
}

TEST_F(VoiceRecorderTest, stopRightAfterStartHasNothingToHandOver) {
    ASSERT_TRUE(runTask(recorder.start()));
    EXPECT_FALSE(recorder.stop().has_value());
}

TEST_F(VoiceRecorderTest, withoutPermissionNothingIsRecorded) {
    microphone.allowed = false;
    EXPECT_FALSE(runTask(recorder.start()));
    EXPECT_EQ(microphone.starts, 0);
}

TEST_F(VoiceRecorderTest, cancelDiscardsTheTurn) {
    ASSERT_TRUE(runTask(recorder.start()));
    // Audio has to arrive first, or the missing clip would prove no more than an empty turn does.
    microphone.deliver(QByteArray(3200, '\x10'));
    recorder.cancel();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.stop().has_value());
}

TEST_F(VoiceRecorderTest, onceTheDetectorExistsNoiseIsGatedToSilenceAndSpeechIsVoiced) {
    ASSERT_TRUE(runTask(vad.ensureReady()));
    std::vector<double> levels;
    auto subscription = recorder.pcmLevel().listen([&](const double& level) { levels.push_back(level); });
    ASSERT_TRUE(runTask(recorder.start()));
    QByteArray hiss;
    for (int i = 0; i < 16000; ++i) {
        char sample[2];
        // The remainder lies in 0..2000, so samples stay within ±6000: i = 1 gives (1916 - 1000) *
        // 6 = 5496. The sequence is the same on each run.
        qToLittleEndian<qint16>(static_cast<qint16>((i * 7919 % 2001 - 1000) * 6), sample);
        hiss.append(sample, 2);
    }
    const QByteArray speech = toPcm16(recording16k("ready"));
    for (qsizetype at = 0; at < hiss.size(); at += 1024) microphone.deliver(hiss.mid(at, 1024));
    base::flushPostedEvents();
    // Levels before this index belong to the noise and those after it to the speech, which is why
    // the queue is flushed before counting.
    const std::size_t noiseChunks = levels.size();
    for (qsizetype at = 0; at < speech.size(); at += 1024) microphone.deliver(speech.mid(at, 1024));
    base::flushPostedEvents();
    recorder.stop();
    EXPECT_TRUE(std::all_of(levels.begin(), levels.begin() + static_cast<long>(noiseChunks),
                            [](double level) { return level == 0.0; }));
    // One voiced level is enough, because a recording of speech may also hold pauses that are
    // gated.
    EXPECT_TRUE(std::any_of(levels.begin() + static_cast<long>(noiseChunks), levels.end(),
                            [](double level) { return level >= 0.3; }));
}

}  // namespace
