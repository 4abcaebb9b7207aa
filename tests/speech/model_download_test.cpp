// Resumable, verified model downloads against the web host peer.
#include <gtest/gtest.h>

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <functional>

#include "services/voice/model_file_download.h"
#include "support/speech_test_support.h"
#include "web_host/web_host_peer_thread.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace speech_test;
using testpeers::WebHostFault;
using voice::ensureModelFile;
using voice::ModelFileRequest;
using voice::ModelFileResult;

namespace {

constexpr qint64 kModelSize = 300'000;
const QString kPath = QStringLiteral("/models/sense-voice/model.int8.onnx");

QByteArray modelBytes() {
    QByteArray bytes(kModelSize, '\0');
    for (qint64 i = 0; i < kModelSize; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    return bytes;
}

class ModelDownloadTest : public ::testing::Test {
protected:
    void SetUp() override { host.peer.serve(kPath, content); }

    QString localPath() const { return host.supportDir() + "/sense-voice.int8.onnx"; }
    QString partialPath() const { return localPath() + ".partial"; }

    ModelFileResult download(voice::ModelFilePin pin) {
        ModelFileRequest request{QUrl(host.peer.baseUrl() + kPath), localPath(), pin, true,
                                 [this](double value) { progress.push_back(value); }, 10'000};
        return runTask(ensureModelFile(request));
    }
    ModelFileResult download() { return download(pinOf(content)); }

    const QByteArray content = modelBytes();
    WebHostFixture host;
    std::vector<double> progress;
};

TEST_F(ModelDownloadTest, freshDownloadLandsVerifiedWithProgressAndNoPartialFile) {
    const ModelFileResult result = download();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(fileBytes(localPath()), content);
    EXPECT_FALSE(QFileInfo::exists(partialPath()));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_TRUE(host.peer.requestsFor(kPath).at(0).range.isEmpty());
}

// A connection closed mid-body is a dropped transfer even when the HTTP layer reports a clean finish:
// the response announced more bytes (Content-Length) than arrived. The partial file keeps what came,
// and the next attempt resumes it, through a resumed answer that drops too. (The HTTP layer may send a
// dropped request again on its own; the second fault is kept for the resumed request.)
TEST_F(ModelDownloadTest, dropMidFileKeepsPartialAndNextAttemptResumesWithRange) {
    host.peer.inject(kPath, {WebHostFault::Kind::dropAfter, 120'000});
    host.peer.inject(kPath, {WebHostFault::Kind::dropAfter, 100'000, 0, 1, QStringLiteral("bytes=120000-")});
    const ModelFileResult broken = download();
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(QFileInfo(partialPath()).size(), 120'000) << broken.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(localPath()));

    const ModelFileResult brokenAgain = download();
    EXPECT_FALSE(brokenAgain.ok);
    EXPECT_EQ(QFileInfo(partialPath()).size(), 220'000) << brokenAgain.error.toStdString();

    progress.clear();
    const ModelFileResult resumed = download();
    ASSERT_TRUE(resumed.ok) << resumed.error.toStdString();
    EXPECT_EQ(fileBytes(localPath()), content);
    QStringList ranges;  // a request the HTTP layer repeated by itself counts once
    for (const auto& request : host.peer.requestsFor(kPath))
        if (!request.range.isEmpty()) ranges.append(request.range);
    ranges.removeDuplicates();
    EXPECT_EQ(ranges, QStringList({"bytes=120000-", "bytes=220000-"}));
    ASSERT_FALSE(progress.empty());
    EXPECT_GT(progress.front(), 0.7);  // counted from the bytes already held
}

struct RestartCase {
    const char* name;
    WebHostFault fault;
};

class ModelDownloadRestartTest : public ModelDownloadTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(ModelDownloadRestartTest, answerFromAnotherOffsetStartsTheFileOverFromZero) {
    writeFile(partialPath(), content.left(1000));
    host.peer.inject(kPath, GetParam().fault);
    const ModelFileResult result = download();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(fileBytes(localPath()), content);
    EXPECT_EQ(host.peer.requestsFor(kPath).first().range, QStringLiteral("bytes=1000-"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ModelDownloadRestartTest,
    ::testing::Values(RestartCase{"rangeFromZero", {WebHostFault::Kind::wrongRange, 0}},
                      RestartCase{"rangeFromElsewhere", {WebHostFault::Kind::wrongRange, 5000}},
                      RestartCase{"wholeFileFor200", {WebHostFault::Kind::ignoreRange}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelDownloadTest, corruptFileIsRefusedDeletedAndFetchedAgain) {
    host.peer.inject(kPath, {WebHostFault::Kind::wrongBytes});
    const ModelFileResult refused = download();
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains("digest"));
    EXPECT_FALSE(QFileInfo::exists(localPath()));
    EXPECT_FALSE(QFileInfo::exists(partialPath()));

    const ModelFileResult fetched = download();
    ASSERT_TRUE(fetched.ok) << fetched.error.toStdString();
    EXPECT_EQ(fileBytes(localPath()), content);
}

TEST_F(ModelDownloadTest, completePartialFileIsVerifiedAndRenamedWithoutARequest) {
    writeFile(partialPath(), content);
    const ModelFileResult result = download();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(fileBytes(localPath()), content);
    EXPECT_TRUE(host.peer.requests().isEmpty());
}

TEST_F(ModelDownloadTest, fileReplacedByAnotherOfTheSameSizeIsFetchedAgain) {
    QByteArray wrong = content;
    wrong[5] = static_cast<char>(wrong[5] ^ 1);
    writeFile(localPath(), wrong);
    const ModelFileResult result = download();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(fileBytes(localPath()), content);
    EXPECT_EQ(host.peer.requestsFor(kPath).size(), 1);
}

TEST_F(ModelDownloadTest, intactFileIsKeptWithoutARequest) {
    writeFile(localPath(), content);
    ASSERT_TRUE(download().ok);
    EXPECT_TRUE(host.peer.requests().isEmpty());
}

// A verified file is not hashed again while its path, size and modification time hold: bytes changed
// behind the check's back with the time put back still pass, and a new modification time hashes again.
TEST_F(ModelDownloadTest, aVerifiedFileIsHashedAgainOnlyWhenItsModificationTimeChanges) {
    writeFile(localPath(), content);
    ASSERT_TRUE(runTask(voice::fileMatchesPin(localPath(), pinOf(content))));
    const QDateTime verifiedAt = QFileInfo(localPath()).lastModified();

    QByteArray changed = content;
    changed[5] = static_cast<char>(changed[5] ^ 1);
    writeFile(localPath(), changed);
    QFile file(localPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(verifiedAt, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(runTask(voice::fileMatchesPin(localPath(), pinOf(content))));  // remembered, not re-read

    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(verifiedAt.addSecs(1), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_FALSE(runTask(voice::fileMatchesPin(localPath(), pinOf(content))));
}

TEST_F(ModelDownloadTest, aCompleteBodyShorterThanThePinFailsAndLeavesNoPartial) {
    host.peer.serve(kPath, content.left(kModelSize - 1'000));
    const ModelFileResult result = download();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("model size mismatch != %1").arg(kModelSize));
    EXPECT_FALSE(QFileInfo::exists(partialPath()));
    EXPECT_FALSE(QFileInfo::exists(localPath()));
}

TEST_F(ModelDownloadTest, pinWithoutDigestOrSizeIsRefusedWithoutARequest) {
    const struct {
        voice::ModelFilePin pin;
        const char* error;
    } cases[] = {
        {{kModelSize, {}}, "no pinned digest for sense-voice.int8.onnx"},
        {{0, pinOf(content).sha256}, "no pinned size for sense-voice.int8.onnx"},
    };
    for (const auto& c : cases) {
        const ModelFileResult result = download(c.pin);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, QString::fromLatin1(c.error));
    }
    EXPECT_TRUE(host.peer.requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(partialPath()));
}

TEST_F(ModelDownloadTest, refusedStatusFailsWithItsCode) {
    host.peer.inject(kPath, {WebHostFault::Kind::status, 404});
    const ModelFileResult result = download();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("model download HTTP 404"));
}

// Never more than the pinned size reaches the disk: a body without a length is cut off there, one that
// announces more (whole, or as the rest of a resumed file) is refused before its first byte. Either way
// the partial file is deleted.
TEST_F(ModelDownloadTest, bodyLongerThanThePinnedSizeIsCutOffAndDropped) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* range;  // the request's Range header
    } cases[] = {
        {"endless body without a length", [&] { host.peer.inject(kPath, {WebHostFault::Kind::endless}); }, ""},
        {"announced one byte longer", [&] { host.peer.serve(kPath, content + "x"); }, ""},
        {"resumed, announced one byte longer than the rest",
         [&] {
             host.peer.serve(kPath, content + "x");
             writeFile(partialPath(), content.left(1000));
         },
         "bytes=1000-"},
    };
    for (const auto& c : cases) {
        c.arrange();
        const ModelFileResult result = download();
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.error, QStringLiteral("model larger than %1 bytes").arg(kModelSize)) << c.name;
        EXPECT_EQ(host.peer.requestsFor(kPath).last().range, QString::fromLatin1(c.range)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(partialPath())) << c.name;
        EXPECT_FALSE(QFileInfo::exists(localPath())) << c.name;
    }
}

// A body that trickles in, each piece well inside the inactivity time-out, still ends at the transfer's
// deadline (here the inactivity time-out plus what the file takes at 1 MiB/s); what came is kept for the
// next attempt, which resumes it.
TEST_F(ModelDownloadTest, aTricklingBodyFailsAtItsDeadlineAndIsResumedLater) {
    host.peer.inject(kPath, {WebHostFault::Kind::slow, 0, 100});  // 4 KiB every 100 ms: over 7 s in all
    ModelFileRequest request{QUrl(host.peer.baseUrl() + kPath), localPath(), pinOf(content), true, {}, 2'000, 1 << 20};
    const ModelFileResult slow = runTask(ensureModelFile(request));
    EXPECT_FALSE(slow.ok);
    EXPECT_EQ(slow.error, QStringLiteral("model download failed: not done within 2 s"));
    const qint64 held = QFileInfo(partialPath()).size();
    EXPECT_GT(held, 0);
    EXPECT_LT(held, kModelSize);

    const ModelFileResult resumed = runTask(ensureModelFile(request));
    ASSERT_TRUE(resumed.ok) << resumed.error.toStdString();
    EXPECT_EQ(fileBytes(localPath()), content);
    EXPECT_EQ(host.peer.requestsFor(kPath).last().range, QStringLiteral("bytes=%1-").arg(held));
}

TEST_F(ModelDownloadTest, partialLargerThanThePinIsDiscardedAndTheFileFetchedWhole) {
    writeFile(partialPath(), content + QByteArray(10, 'x'));
    ASSERT_TRUE(download().ok);
    EXPECT_TRUE(host.peer.requestsFor(kPath).first().range.isEmpty());
}

TEST(WebUrlTest, segmentsArePercentEncoded) {
    const QUrl url = voice::webUrl(QUrl("http://127.0.0.1:8088/"), {"models", "tovan", "v 1?x", "a#b"});
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), QStringLiteral("http://127.0.0.1:8088/models/tovan/v%201%3Fx/a%23b"));
}

}  // namespace

namespace {

// A body sent as one chunk, as fast as loopback takes it, by a peer on a thread of its own: the download
// keeps up only with what it hands to the file, so the peer can get no more onto the connection than
// the buffers between them hold, and a body far over the pin is cut off there. The same framing at the
// pinned size is the model.
TEST(ModelDownloadChunkedTest, aChunkedBodyIsWrittenAsItComesAndCutOffAtThePin) {
    testpeers::WebHostPeerThread host;
    ASSERT_TRUE(host.listening());
    const QByteArray model(kModelSize, 'x');  // the flood's own filler
    QTemporaryDir folder;
    const QString localPath = folder.filePath("sense-voice.int8.onnx");
    const struct {
        const char* name;
        qint64 bodyBytes;
        const char* error;  // empty: the download succeeds
    } cases[] = {
        {"the model, chunked", kModelSize, ""},
        {"256 MiB against the pin", 256LL << 20, "model larger than 300000 bytes"},
    };
    for (const auto& c : cases) {
        QFile::remove(localPath);
        host.onPeer([&] { host.peer().inject(kPath, {WebHostFault::Kind::chunkedFlood, c.bodyBytes}); });
        const qint64 before = host.peer().floodCount()->written;
        const ModelFileResult result = runTask(
            ensureModelFile({QUrl(host.peer().baseUrl() + kPath), localPath, pinOf(model), false, {}, 10'000}));
        EXPECT_EQ(result.ok, QByteArray(c.error).isEmpty()) << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.error, QString::fromLatin1(c.error)) << c.name;
        EXPECT_LT(host.peer().floodCount()->written - before, 64LL << 20) << c.name;
        EXPECT_FALSE(QFileInfo::exists(localPath + ".partial")) << c.name;
    }
    EXPECT_EQ(fileBytes(localPath), QByteArray());  // the flood left nothing in place
}

}  // namespace

namespace {

/// A server on loopback that answers every connection with `answer` and closes once it has read the
/// request (a socket closed with a request unread is reset, and the answer lost with it).
class CannedServer {
public:
    explicit CannedServer(QByteArray answer) : answer_(std::move(answer)) {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                    socket->setProperty("request", request);
                    if (request.contains("\r\n\r\n")) socket->disconnectFromHost();
                });
                socket->write(answer_);
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/model").arg(server_.serverPort())); }

private:
    QByteArray answer_;
    QTcpServer server_;
};

// Answers whose framing is broken fail without holding what they send, and leave no file in place.
TEST(ModelDownloadFramingTest, aBrokenAnswerFailsWithoutAFile) {
    const QByteArray model(kModelSize, 'm');
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char* name;
        QByteArray answer;
        const char* error;
    } cases[] = {
        {"a chunk-size line without an end", chunked + QByteArray(256 * 1024, '1'), "a line of the answer is too long"},
        {"a chunk size that is not a number", chunked + "zz\r\nabc\r\n0\r\n\r\n", "a malformed chunk"},
        {"a chunk longer than its size", chunked + "2\r\nabc\r\n0\r\n\r\n", "a malformed chunk"},
        {"a head without an end", "HTTP/1.1 200 OK\r\nX-Filler: " + QByteArray(256 * 1024, 'h'), "too long"},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", "not an HTTP answer"},
        {"closed within a chunk", chunked + "ffff\r\nabc", "within its chunks"},
        {"interim answers without end, then the model",
         QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(4000) + "HTTP/1.1 200 OK\r\nContent-Length: " +
             QByteArray::number(kModelSize) + "\r\n\r\n" + model,
         "too many interim answers"},
    };
    for (const auto& c : cases) {
        CannedServer server(c.answer);
        QTemporaryDir folder;
        const QString localPath = folder.filePath("model.int8.onnx");
        const ModelFileResult result = runTask(ensureModelFile({server.url(), localPath, pinOf(model), false, {}, 10'000}));
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_TRUE(result.error.contains(QString::fromLatin1(c.error))) << c.name << ": " << result.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(localPath)) << c.name;
    }
}

// Interim answers before the answer are passed over, and an answer sent whole before the connection
// closes is read to its end.
TEST(ModelDownloadFramingTest, theAnswerAfterInterimAnswersIsTheModel) {
    const QByteArray model(kModelSize, 'm');
    CannedServer server(QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n") +
                        "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kModelSize) + "\r\n\r\n" + model);
    QTemporaryDir folder;
    const QString localPath = folder.filePath("model.int8.onnx");
    const ModelFileResult result = runTask(ensureModelFile({server.url(), localPath, pinOf(model), false, {}, 10'000}));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(fileBytes(localPath), model);
}

}  // namespace
