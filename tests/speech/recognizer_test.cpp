// Speech recognition: model download against the web host peer and the recognizer's language rules.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "services/voice/sherpa_stt.h"
#include "support/speech_test_support.h"

using namespace speech_test;
using voice::SherpaStt;
using voice::SttResult;

namespace {

const QString kTokensPath = QStringLiteral("/models/sense-voice/tokens.txt");
const QString kModelPath = QStringLiteral("/models/sense-voice/model.int8.onnx");

class RecognizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tokens = fileBytes(standinRecognizerDir() + "/tokens.txt");
        model = fileBytes(standinRecognizerDir() + "/model.int8.onnx");
        ASSERT_FALSE(tokens.isEmpty());
        ASSERT_FALSE(model.isEmpty());
        host.peer.serve(kTokensPath, tokens);
        host.peer.serve(kModelPath, model);
        // Both pins are taken from the very bytes the peer serves, so an undisturbed download
        // passes its check. A test has to change the file or the served bytes to make a pin fail.
        stt = std::make_unique<SherpaStt>(
            SherpaStt::Config{QUrl(host.peer.baseUrl()), host.supportDir(), pinOf(tokens), pinOf(model)});
    }

    WebHostFixture host;
    QByteArray tokens;
    QByteArray model;
    // Declared last, so it is destroyed before the peer and the temporary folder it was configured
    // with.
    std::unique_ptr<SherpaStt> stt;
};

TEST_F(RecognizerTest, downloadReportsProgressAndTheRecognizerIsCreated) {
    std::vector<double> seen;
    auto subscription = stt->progress().listen([&](const double& value) { seen.push_back(value); });
    ASSERT_TRUE(runTask(stt->ensureReady()));
    EXPECT_TRUE(stt->exists());
    // Must stay an ASSERT, since back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    EXPECT_DOUBLE_EQ(stt->progress().value(), 1.0);
}

TEST_F(RecognizerTest, modelReplacedByAWrongFileOfTheSameSizeNeverReachesTheLibrary) {
    ASSERT_TRUE(runTask(stt->ensureDownloaded()));
    QByteArray wrong = tokens;
    // Both tags are six bytes long, so the size still matches the pin and only the digest can tell
    // the files apart.
    wrong.replace("<|ko|>", "<|xx|>");
    ASSERT_EQ(wrong.size(), tokens.size());
    writeFile(stt->tokensPath(), wrong);

    ASSERT_TRUE(runTask(stt->ensureReady()));
    EXPECT_EQ(fileBytes(stt->tokensPath()), tokens);  // replaced by the pinned file before creation
    // One request comes from ensureDownloaded, the second from ensureReady after it found the
    // changed file.
    EXPECT_EQ(host.peer.requestsFor(kTokensPath).size(), 2);
}

TEST_F(RecognizerTest, withoutRecognizerAClipGivesTheEmptyResult) {
    EXPECT_EQ(runTask(stt->transcribeWav(QByteArray("RIFF"))), SttResult{});
}

TEST_F(RecognizerTest, clipThatIsNotWavGivesTheEmptyResult) {
    ASSERT_TRUE(runTask(stt->ensureReady()));
    // The 100 bytes exceed a 44-byte WAV header, so the clip is wrong by content, not merely too
    // short.
    EXPECT_EQ(runTask(stt->transcribeWav(QByteArray(100, 'x'))), SttResult{});
}

struct LanguageCase {
    const char* text;
    const char* tag;
    SttResult expected;
};

class RecognizedLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(RecognizedLanguageTest, onlyKoreanAndEnglishResultsAreKept) {
    EXPECT_EQ(voice::sttResultOf(QString::fromUtf8(GetParam().text), GetParam().tag), GetParam().expected);
}

// Text is trimmed, and an empty tag keeps the text with an empty language. A Japanese tag gives
// the empty result, and so does blank text even under a Korean tag.
INSTANTIATE_TEST_SUITE_P(
    Tags, RecognizedLanguageTest,
    ::testing::Values(LanguageCase{"  안녕  ", "<|ko|>", {"ko", QString::fromUtf8("안녕")}},
                      LanguageCase{"hello", "<|en|>", {"en", "hello"}},
                      LanguageCase{"hello", "", {"", "hello"}},
                      LanguageCase{"こんにちは", "<|ja|>", {}},
                      LanguageCase{"   ", "<|ko|>", {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
