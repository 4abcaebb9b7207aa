// Voice activity with the real detector and model, the recorder's level and its WAV clip.
#include <gtest/gtest.h>

#include <QtEndian>
#include <random>

#include "services/voice/sherpa_vad.h"
#include "services/voice/voice_recorder.h"
#include "support/speech_test_support.h"

using namespace speech_test;
using voice::SherpaVad;
using voice::VoiceRecorder;

namespace {

const QString kVadPath = QStringLiteral("/models/silero-vad/silero_vad.onnx");

class VoiceActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = fileBytes(vadModelPath());
        ASSERT_FALSE(model.isEmpty());
        host.peer.serve(kVadPath, model);
    }

    // The pin is that of the real model, so bytes altered on the way fail it. Detectors made in
    // one test share the support folder, and with it any model downloaded there.
    std::unique_ptr<SherpaVad> makeVad() {
        return std::make_unique<SherpaVad>(
            SherpaVad::Config{QUrl(host.peer.baseUrl()), host.supportDir(), pinOf(model)});
    }

    // Feeds 16 kHz samples in 32 ms chunks; counts the stretches judged as speech.
    static int speechStretches(SherpaVad& vad, const std::vector<float>& samples) {
        const QByteArray pcm = toPcm16(samples);
        int stretches = 0;
        bool inSpeech = false;
        // 1024 bytes are 512 samples of 16 bits, which is 32 ms at 16 kHz. The last chunk may be
        // shorter.
        for (qsizetype at = 0; at < pcm.size(); at += 1024) {
            const std::optional<bool> speech = vad.feedPcm16(pcm.mid(at, 1024));
            EXPECT_TRUE(speech.has_value());
            // Counts only the change from silence to speech: verdicts of yes, yes, no, yes make
            // two stretches. A missing verdict fails the expectation and then counts as silence.
            if (speech.value_or(false) && !inSpeech) ++stretches;
            inSpeech = speech.value_or(false);
        }
        return stretches;
    }

    WebHostFixture host;
    QByteArray model;
};

std::vector<float> silence(double seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * 16000), 0.0f); }

std::vector<float> concat(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST_F(VoiceActivityTest, realDetectorFindsEachSpokenSentenceAndNothingInNoise) {
    auto vad = makeVad();
    ASSERT_TRUE(runTask(vad->ensureReady()));
    EXPECT_EQ(host.peer.requestsFor(kVadPath).size(), 1);

    // The 1.5 s of silence between the recordings lets the detector close the first stretch; if it
    // did not, both would count as one.
    const auto speech = concat({silence(1.0), recording16k("hello"), silence(1.5), recording16k("ready"), silence(1.0)});
    EXPECT_EQ(speechStretches(*vad, speech), 2);

    // Clears what the detector kept from the speech, so the noise is judged on its own.
    vad->reset();
    // The fixed seed keeps the noise the same from run to run, so the result is repeatable.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.08f);
    std::vector<float> hiss(16000 * 5);
    for (float& sample : hiss) sample = noise(random);
    EXPECT_EQ(speechStretches(*vad, hiss), 0);
}

TEST_F(VoiceActivityTest, twoCallersShareOneDownload) {
    auto vad = makeVad();
    auto first = vad->ensureDownloaded();
    // Started while the first download is still unawaited, so the second caller has to join it.
    // Separate downloads would show as two requests.
    auto second = vad->ensureDownloaded();
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_EQ(host.peer.requestsFor(kVadPath).size(), 1);
}

TEST_F(VoiceActivityTest, modelThatFailsItsPinIsNeverHandedToTheLibrary) {
    host.peer.inject(kVadPath, {testpeers::WebHostFault::Kind::wrongBytes});
    auto vad = makeVad();
    EXPECT_FALSE(runTask(vad->ensureReady()));
    EXPECT_FALSE(vad->exists());
    // No verdict at all, rather than false: without a model the detector cannot claim silence.
    EXPECT_FALSE(vad->feedPcm16(QByteArray(1024, '\0')).has_value());
    // The injected fault no longer applies to this request, so the new download passes the pin.
    EXPECT_TRUE(runTask(vad->ensureReady()));  // a failed download is tried again
}

struct GateCase {
    double level;
    // Empty when there is no verdict, which is a different case from false.
    std::optional<bool> speech;
    double published;
};

class GateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateTest, levelIsGatedByVoiceActivity) {
    EXPECT_DOUBLE_EQ(VoiceRecorder::gate(GetParam().level, GetParam().speech), GetParam().published);
}

// With speech, 0.02 is published as 0, 0.1 is raised to 0.3 and 0.5 passes unchanged. Without
// speech even 0.9 becomes 0, while a missing verdict lets 0.4 through as it is.
INSTANTIATE_TEST_SUITE_P(Levels, GateTest,
                         ::testing::Values(GateCase{0.02, true, 0.0}, GateCase{0.1, true, 0.3},
                                           GateCase{0.5, true, 0.5}, GateCase{0.9, false, 0.0},
                                           GateCase{0.4, std::nullopt, 0.4}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RecorderLevelTest, emptyChunkIsSilentAndFullScaleSquareClampsToOne) {
    // An empty chunk has no samples to average, so it needs a defined result instead of a division
    // by zero.
    EXPECT_DOUBLE_EQ(VoiceRecorder::rmsLevel(QByteArray()), 0.0);
    QByteArray square;
    for (int i = 0; i < 64; ++i) {
        char sample[2];
        // Alternates the two extremes of 16 bits, the loudest signal possible, and the level must
        // still not pass 1.0.
        qToLittleEndian<qint16>(i % 2 ? 32767 : -32768, sample);
        square.append(sample, 2);
    }
    EXPECT_DOUBLE_EQ(VoiceRecorder::rmsLevel(square), 1.0);
}

TEST(RecorderWavTest, clipHasTheSixteenKilohertzMonoHeader) {
    const QByteArray wav = VoiceRecorder::wrapWav(QByteArray(10, 'x'));
    // 44 bytes of header plus 10 of data. The RIFF size at offset 4 leaves out its own first 8
    // bytes, hence 46.
    ASSERT_EQ(wav.size(), 54);
    EXPECT_TRUE(wav.startsWith("RIFF"));
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), 46u);
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 16000u);
    // Bytes per second: 16000 samples of 2 bytes on one channel.
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 28), 32000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16u);
    EXPECT_EQ(wav.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), 10u);
}

}  // namespace
