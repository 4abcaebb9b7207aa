// The secure-storage plug-in where no keyring answers, reached over a messenger pair: entries
// live in memory for the run, the log says so once, and nothing reaches a file under the home.
#include <gtest/gtest.h>

#include "base/log.h"
#include "engine/binary_messenger.h"
#include "home_without_keyring.h"
#include "run_task.h"
#include "secure_storage/secure_key_value_store.h"
#include "secure_storage_channel.h"
#include "services/channel_key_value_store.h"

namespace {

using testing_support::runTask;

TEST(NoKeyringChannel, keepsEntriesInMemoryOnlyAndSaysSoOnce) {
    testing_support::HomeWithoutKeyring home;
    ASSERT_TRUE(home.home.isValid());
    const QByteArray token = "session-token-that-must-stay-secret";
    base::LogCapture log;
    secure_storage::SecureKeyValueStore keychain;
    engine::MessengerPair pair;
    secure_storage_plugin::serveSecureStorage(pair.platform(), keychain);
    core::ChannelKeyValueStore store(&pair.app());

    EXPECT_TRUE(runTask(store.write("nakama_token", QString::fromLatin1(token))));
    EXPECT_TRUE(runTask(store.write("nakama_refresh", "refresh")));
    EXPECT_TRUE(keychain.inMemory());
    EXPECT_EQ(runTask(store.read("nakama_token")), QString::fromLatin1(token));
    EXPECT_TRUE(runTask(store.remove("nakama_refresh")));
    EXPECT_EQ(runTask(store.read("nakama_refresh")), std::nullopt);

    EXPECT_EQ(log.matching("[secure_storage]").size(), 1);
    EXPECT_FALSE(log.lines().join('\n').contains(QString::fromLatin1(token)));
    EXPECT_EQ(home.filesHolding(token), QStringList());
}

}  // namespace
