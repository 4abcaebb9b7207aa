// The web host program serves its root wherever that root is given from, and only what lies in it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

// Returns void because ASSERT_TRUE needs it; a failed assertion leaves only this helper, not the
// calling test. The file is closed, and so flushed, when it goes out of scope.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A status of 0 means that no complete response head was received.
struct Reply {
    int status = 0;
    QByteArray body;
};

/// One GET over a fresh connection, read until the host closes it.
Reply get(quint16 port, const QByteArray& path) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000)) return {};
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    socket.waitForBytesWritten(5000);
    QByteArray raw;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) raw += socket.readAll();
    // Picks up what arrived with the close, after the loop above has ended.
    raw += socket.readAll();
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0) return {};
    // Splitting "HTTP/1.1 200 OK" at spaces puts the code at index 1; the body starts after the
    // four bytes of the blank line.
    return {raw.left(end).split(' ').value(1).toInt(), raw.mid(end + 4)};
}

/// A folder with a web root inside it, a file beside the root and a link from the root to that file.
class WebHostProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("webroot/models/a.bin"), "model bytes");
        writeFile(dir.filePath("webroot/index.json"), "{}");
        writeFile(dir.filePath("secret.txt"), "outside");
        // The link's own path lies inside the root while its target does not, so checking the
        // request path alone would not catch it.
        ASSERT_TRUE(QFile::link(dir.filePath("secret.txt"), dir.filePath("webroot/models/link.bin")));
    }

    /// Starts the program in `workingDir` with `args`; the port it listens on, or 0.
    quint16 start(const QString& workingDir, const QStringList& args) {
        // Has to precede start(), because a relative root is resolved from the directory the
        // program runs in.
        program.setWorkingDirectory(workingDir);
        program.start(QStringLiteral(WEB_HOST_BIN), args);
        if (!program.waitForStarted(5000)) return 0;
        const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
        QString output;
        // The line may arrive in pieces, so output is gathered until the pattern matches or five
        // seconds bring nothing more.
        while (!listening.match(output).hasMatch() && program.waitForReadyRead(5000))
            output += QString::fromUtf8(program.readAllStandardOutput());
        // Without a match the capture is empty and converts to 0, the failure value.
        return static_cast<quint16>(listening.match(output).captured(1).toUInt());
    }

    void TearDown() override {
        // A test that stops at a failed assertion can leave the program running; one that ended it
        // has nothing left to do here.
        if (program.state() == QProcess::NotRunning) return;
        program.terminate();
        program.waitForFinished(5000);
    }

    QTemporaryDir dir;
    QProcess program;
};

TEST_F(WebHostProgram, servesItsRootGivenRelativeOrAbsoluteAndNothingOutsideIt) {
    struct Start {
        const char* what;
        QString workingDir;
        QString root;
    };
    // The same folder named in three ways: from webroot/models, "../../webroot/." climbs to the
    // temporary folder and comes back down to webroot.
    const QList<Start> starts = {
        {"relative root", dir.path(), QStringLiteral("webroot")},
        {"relative root with dots", dir.filePath("webroot/models"), QStringLiteral("../../webroot/.")},
        {"absolute root", QDir::rootPath(), dir.filePath("webroot")},
    };
    struct Case {
        QByteArray path;
        int status;
        QByteArray body;
    };
    // The escapes climb out plainly, with %2e as an encoded dot, and through a subfolder: from
    // /models, two steps up reach the folder that holds secret.txt. They must get the same empty
    // 404 as a missing file, so the reply does not tell that the target exists.
    const QList<Case> cases = {
        {"/models/a.bin", 200, "model bytes"},
        {"/index.json", 200, "{}"},
        {"/missing.bin", 404, {}},
        {"/../secret.txt", 404, {}},
        {"/%2e%2e/secret.txt", 404, {}},
        {"/models/../../secret.txt", 404, {}},
        {"/models/link.bin", 404, {}},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.what);
        // Port 0 lets the system choose a free one, which start() reads from the output.
        const quint16 port = start(s.workingDir, {QStringLiteral("--root"), s.root, QStringLiteral("--port"), "0"});
        ASSERT_NE(port, 0) << program.readAllStandardError().toStdString();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            const Reply reply = get(port, c.path);
            EXPECT_EQ(reply.status, c.status);
            EXPECT_EQ(reply.body, c.body);
        }
        // The one QProcess is used for each start, so it must have finished before the next round.
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(5000));
    }
}

TEST_F(WebHostProgram, refusesToStartWithoutAnExistingRootFolder) {
    // A name that does not exist, a file in place of a folder, and no root at all.
    const QList<QStringList> argsCases = {
        {QStringLiteral("--root"), QStringLiteral("no-such-folder")},
        {QStringLiteral("--root"), QStringLiteral("webroot/index.json")},
        {},
    };
    for (const QStringList& args : argsCases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral(WEB_HOST_BIN), args + QStringList{QStringLiteral("--port"), "0"});
        ASSERT_TRUE(program.waitForFinished(5000));
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 2);
        EXPECT_TRUE(program.readAllStandardError().contains("is not an existing folder"));
        EXPECT_FALSE(program.readAllStandardOutput().contains("listening"));
    }
}

}  // namespace
