// The speech model bootstrap: one status and one combined progress over both downloads.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "base/manual_clock.h"
#include "services/voice/eluma_model_bootstrap.h"
#include "services/voice/sherpa_stt.h"
#include "services/voice/tovan/tovan_model_manager.h"
#include "support/speech_test_support.h"

using namespace speech_test;
using voice::ElumaBootStatus;
using voice::ElumaModelBootstrap;

namespace {

class BootstrapTest : public ::testing::Test {
protected:
    // The pins are taken from the same files that the body serves, so the recognizer's downloads
    // match. The synthesizer has a pin but is not served here; a test that needs it calls
    // serveStandinSynthesizer first.
    BootstrapTest()
        : stt({QUrl(host.peer.baseUrl()), host.supportDir(),
                             pinOf(fileBytes(standinRecognizerDir() + "/tokens.txt")),
                             pinOf(fileBytes(standinRecognizerDir() + "/model.int8.onnx"))}),
          manager(host.network, host.scheduler, {QUrl(host.peer.baseUrl()), host.supportDir(), standinManifestPin()}),
          bootstrap(stt, manager, clock) {
        host.peer.serve("/models/sense-voice/tokens.txt", fileBytes(standinRecognizerDir() + "/tokens.txt"));
        host.peer.serve("/models/sense-voice/model.int8.onnx", fileBytes(standinRecognizerDir() + "/model.int8.onnx"));
    }

    // Members are built in declaration order and destroyed in reverse. The host comes first
    // because the recognizer and the manager take its address, directory, network and scheduler,
    // and the bootstrap comes last because it is built from the three members above it.
    WebHostFixture host;
    base::ManualClock clock;
    voice::SherpaStt stt;
    voice::TovanModelManager manager;
    ElumaModelBootstrap bootstrap;
};

TEST_F(BootstrapTest, errorUntilTheSynthesizerIsServedThenRetryGetsReady) {
    // Passing true skips the initial wait: the task finishes although the clock is never advanced
    // in this test.
    runTask(bootstrap.start(true));
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::error);
    // Recognition counts for 62 of the 100 points, so a complete recognizer and no synthesizer
    // give 1.0 * 0.62 + 0 * 0.38 = 62%.
    EXPECT_EQ(bootstrap.percentInt(), 62);  // the recognizer's files arrived

    serveStandinSynthesizer(host.peer);
    runTask(bootstrap.start(true));  // already started: only retry starts again
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::error);
    runTask(bootstrap.retry());
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::ready);
    EXPECT_EQ(bootstrap.percentInt(), 100);

    // The earlier downloads are dropped from the record, so a request seen below could come only
    // from the last retry.
    host.peer.clearRequests();
    runTask(bootstrap.retry());  // ready is final
    EXPECT_TRUE(host.peer.requests().isEmpty());
}

TEST_F(BootstrapTest, startWaitsFourSecondsAndRunsOnce) {
    serveStandinSynthesizer(host.peer);
    auto first = bootstrap.start();
    auto second = bootstrap.start(true);  // does not make the download begin earlier
    // 3,900 ms is just short of the four-second wait, and the 200 ms added later bring the total
    // to 4,100 ms. Both sides of the limit are tested without real waiting.
    clock.advance(3'900);
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::idle);
    EXPECT_TRUE(host.peer.requests().isEmpty());
    clock.advance(200);
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::ready);
    // Two calls to start were pending, yet the manifest is fetched once: the second call joins the
    // first attempt or does nothing, but never downloads again.
    EXPECT_EQ(host.peer.requestsFor("/models/tovan/manifest.json").size(), 1);
}

/// A bootstrap whose recognizer model is pinned to `model`: a well-formed file, maybe of another kind.
class BootstrapModelCheckTest : public ::testing::Test {
protected:
    // The pin is made from the very bytes that are served, so the digest matches even when the
    // model is of the wrong kind. Only the check program can then refuse it. The default is a
    // voice activity model, which is no recognizer.
    explicit BootstrapModelCheckTest(const QByteArray& model = fileBytes(vadModelPath()))
        : stt({QUrl(host.peer.baseUrl()), host.supportDir(),
                             pinOf(fileBytes(standinRecognizerDir() + "/tokens.txt")), pinOf(model)}),
          manager(host.network, host.scheduler, {QUrl(host.peer.baseUrl()), host.supportDir(), standinManifestPin()}),
          bootstrap(stt, manager, clock) {
        host.peer.serve("/models/sense-voice/tokens.txt", fileBytes(standinRecognizerDir() + "/tokens.txt"));
        host.peer.serve("/models/sense-voice/model.int8.onnx", model);
        serveStandinSynthesizer(host.peer);
    }

    /// Sets the check program for this process; restored when the test ends.
    void useCheckProgram(const QByteArray& path) { qputenv("VIRNAK_SPEECH_PROBE", path); }
    // The environment belongs to the whole process, so a path left behind here would reach the
    // tests that run afterwards.
    void TearDown() override { qputenv("VIRNAK_SPEECH_PROBE", program); }

    // Read while the fixture is being built, before a test can call useCheckProgram, so it holds
    // the path the process was started with.
    QByteArray program = qgetenv("VIRNAK_SPEECH_PROBE");
    WebHostFixture host;
    base::ManualClock clock;
    voice::SherpaStt stt;
    voice::TovanModelManager manager;
    ElumaModelBootstrap bootstrap;
};

TEST_F(BootstrapModelCheckTest, aPinnedModelOfTheWrongKindIsAnErrorAndThisProcessGoesOn) {
    ASSERT_FALSE(program.isEmpty());
    runTask(bootstrap.start(true));  // the library would end the process loading it as a recognizer
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::error);
    EXPECT_TRUE(bootstrap.error().contains("speech recognition model was refused")) << bootstrap.error().toStdString();
    EXPECT_TRUE(bootstrap.error().contains("vocab_size")) << bootstrap.error().toStdString();
    EXPECT_FALSE(runTask(stt.ensureReady()));
    // The downloaded bytes match their pin, but a refused model still does not count as present.
    EXPECT_FALSE(stt.exists());

    // The verdict is kept for these digests: the next attempt refuses without running the program.
    useCheckProgram("/nonexistent/virnak-speech-probe");
    // The program path now leads nowhere, so running it would give a "could not be checked" error.
    // Seeing vocab_size again shows that the stored verdict was used.
    runTask(bootstrap.retry());
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::error);
    EXPECT_TRUE(bootstrap.error().contains("vocab_size")) << bootstrap.error().toStdString();
}

class BootstrapRightModelTest : public BootstrapModelCheckTest {
protected:
    BootstrapRightModelTest() : BootstrapModelCheckTest(fileBytes(standinRecognizerDir() + "/model.int8.onnx")) {}
};

TEST_F(BootstrapRightModelTest, aCheckThatCannotRunIsAnErrorAndIsNotRemembered) {
    useCheckProgram("/nonexistent/virnak-speech-probe");
    runTask(bootstrap.start(true));
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::error);
    EXPECT_TRUE(bootstrap.error().contains("could not be checked")) << bootstrap.error().toStdString();

    useCheckProgram(program);
    // The same files are accepted once the program can run. Had the first failure been stored as a
    // verdict, this retry would end in error again.
    runTask(bootstrap.retry());
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::ready);
    EXPECT_TRUE(bootstrap.error().isEmpty());
    EXPECT_TRUE(runTask(stt.ensureReady()));
}

/// A bootstrap whose synthesizer manifest matches its pin, but one of the files it names is `replaced`.
class BootstrapSynthesizerCheckTest : public ::testing::Test {
protected:
    // The replacements go into both the manifest pin and the served files. The digests therefore
    // agree, and a failure comes from the content of the file rather than from a damaged download.
    explicit BootstrapSynthesizerCheckTest(const QHash<QString, QByteArray>& replaced = {})
        : stt({QUrl(host.peer.baseUrl()), host.supportDir(), pinOf(fileBytes(standinRecognizerDir() + "/tokens.txt")),
               pinOf(fileBytes(standinRecognizerDir() + "/model.int8.onnx"))}),
          manager(host.network, host.scheduler, {QUrl(host.peer.baseUrl()), host.supportDir(), standinManifestPin("v1", replaced)}),
          bootstrap(stt, manager, clock) {
        host.peer.serve("/models/sense-voice/tokens.txt", fileBytes(standinRecognizerDir() + "/tokens.txt"));
        host.peer.serve("/models/sense-voice/model.int8.onnx", fileBytes(standinRecognizerDir() + "/model.int8.onnx"));
        serveStandinSynthesizer(host.peer, "v1", replaced);
    }

    void useCheckProgram(const QByteArray& path) { qputenv("VIRNAK_SPEECH_PROBE", path); }
    void TearDown() override { qputenv("VIRNAK_SPEECH_PROBE", program); }

    QByteArray program = qgetenv("VIRNAK_SPEECH_PROBE");
    WebHostFixture host;
    base::ManualClock clock;
    voice::SherpaStt stt;
    voice::TovanModelManager manager;
    ElumaModelBootstrap bootstrap;
};

class BootstrapBrokenSynthesizerTest : public BootstrapSynthesizerCheckTest {
protected:
    BootstrapBrokenSynthesizerTest() : BootstrapSynthesizerCheckTest({{"tts.json", kBrokenTtsJson}}) {}
    // It has to be static: the base constructor's argument is evaluated before this class's own
    // non-static members exist.
    static inline const QByteArray kBrokenTtsJson = R"({"ae": {"sample_rate": 16000}})";
};

TEST_F(BootstrapBrokenSynthesizerTest, aSynthesizerModelOfTheWrongKindIsAnErrorWithItsReasonAndIsRemembered) {
    ASSERT_FALSE(program.isEmpty());
    runTask(bootstrap.start(true));  // the library would end the process loading these files
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::error);
    EXPECT_TRUE(bootstrap.error().contains("speech synthesis model was refused")) << bootstrap.error().toStdString();
    EXPECT_FALSE(manager.ready());
    EXPECT_FALSE(manager.modelFiles().has_value());  // nothing for the synthesizer to load

    // The verdict is kept for these digests: the next attempt refuses without running the program.
    useCheckProgram("/nonexistent/virnak-speech-probe");
    runTask(bootstrap.retry());
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::error);
    EXPECT_TRUE(bootstrap.error().contains("speech synthesis model was refused")) << bootstrap.error().toStdString();
}

// A check that the system ends (out of memory, killed) says nothing about the files: it is not kept, and
// the next attempt checks again and takes them.
TEST_F(BootstrapSynthesizerCheckTest, aCheckEndedByASignalIsNotRememberedAndRunsAgain) {
    QTemporaryDir scripts;
    const QString killed = scripts.filePath("killed-check");
    // In the shell, $$ is its own process id, so the script kills itself with a signal that can't
    // be caught and never returns an exit code.
    writeFile(killed, "#!/bin/sh\nkill -KILL $$\n");
    // A script needs read permission as well as execute permission, because the interpreter has to
    // open it.
    ASSERT_TRUE(QFile::setPermissions(killed, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    useCheckProgram(killed.toLocal8Bit());
    runTask(bootstrap.start(true));
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::error);
    EXPECT_TRUE(bootstrap.error().contains("speech synthesis model could not be checked: the check was ended by a signal"))
        << bootstrap.error().toStdString();

    useCheckProgram(program);
    runTask(bootstrap.retry());
    EXPECT_EQ(bootstrap.status().value(), ElumaBootStatus::ready) << bootstrap.error().toStdString();
    EXPECT_TRUE(manager.ready());
}

struct CombineCase {
    double recognition;
    double synthesis;
    int percent;
};

class CombineProgressTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineProgressTest, weighsRecognitionAndSynthesis) {
    const double combined = ElumaModelBootstrap::combineProgress(GetParam().recognition, GetParam().synthesis);
    // Rounding matters: a product such as 0.62 * 100 may land just below the whole number in
    // floating point, and a plain cast would then lose one percent.
    EXPECT_EQ(static_cast<int>(std::lround(combined * 100)), GetParam().percent);
}

// The first case gives 0.5 * 0.62 = 0.31. NaN counts as no progress, leaving 38 or 62 from the
// other part. Inputs are held to the range 0 to 1: 2.0 and -1.0 become 1 and 0, giving 62, where
// unclamped values would give 1.24 - 0.38 = 86%. Cases are named by index because test names can't
// contain dots or minus signs.
INSTANTIATE_TEST_SUITE_P(Values, CombineProgressTest,
                         ::testing::Values(CombineCase{0.5, 0.0, 31}, CombineCase{1.0, 1.0, 100},
                                           CombineCase{NAN, 1.0, 38}, CombineCase{1.0, NAN, 62},
                                           CombineCase{2.0, -1.0, 62}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
