// The secure store where no keyring answers: the session lives in memory, the log says so once,
// and nothing reaches a file under the user's home.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "base/log.h"
#include "home_without_keyring.h"
#include "secure_storage/secure_key_value_store.h"

namespace {

TEST(NoKeyring, keepsTheSessionInMemoryOnlyAndSaysSoOnce) {
    testing_support::HomeWithoutKeyring home;
    ASSERT_TRUE(home.home.isValid());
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
    EXPECT_EQ(home.filesHolding(token), QStringList());
}

}  // namespace
