// The secure store where no keyring answers: the session lives in memory, the log says so once,
// and nothing reaches a file under the user's home.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "base/log.h"
#include "secure_storage/secure_key_value_store.h"

namespace {

/// Files under `root` whose bytes contain `needle`.
QStringList filesHolding(const QString& root, const QByteArray& needle) {
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) found << file.fileName();
    }
    return found;
}

TEST(NoKeyring, keepsTheSessionInMemoryOnlyAndSaysSoOnce) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home.path() + "/no-bus").toUtf8());
    const QByteArray token = "session-token-that-must-stay-secret";

    base::LogCapture log;
    {
        secure_storage::SecureKeyValueStore store;
        EXPECT_TRUE(QCoro::waitFor(store.write("nakama_token", QString::fromLatin1(token))));
        EXPECT_TRUE(store.inMemory());
        EXPECT_EQ(QCoro::waitFor(store.read("nakama_token")), QString::fromLatin1(token));
        EXPECT_TRUE(QCoro::waitFor(store.write("nakama_refresh", "refresh")));
        EXPECT_TRUE(QCoro::waitFor(store.remove("nakama_refresh")));
        EXPECT_EQ(QCoro::waitFor(store.read("nakama_refresh")), std::nullopt);
    }
    EXPECT_EQ(log.matching("[secure_storage]").size(), 1);
    EXPECT_FALSE(log.lines().join('\n').contains(QString::fromLatin1(token)));

    secure_storage::SecureKeyValueStore nextRun;
    EXPECT_EQ(QCoro::waitFor(nextRun.read("nakama_token")), std::nullopt);
    EXPECT_EQ(filesHolding(home.path(), token), QStringList());
}

}  // namespace
