// The secure-storage plug-in on a real keyring, reached from the application's side over a
// messenger pair.
#include <gtest/gtest.h>

#include <QUuid>

#include "engine/binary_messenger.h"
#include "run_task.h"
#include "secure_storage/secure_key_value_store.h"
#include "secure_storage_channel.h"
#include "services/channel_key_value_store.h"
#include "services/platform_call.h"
#include "support/required_service.h"

namespace {

using testing_support::runTask;

// Calls the channel directly, bypassing ChannelKeyValueStore, so that a test can choose the method
// name and the shape of the arguments itself. The result comes back whole, with its error code,
// where the store gives only a value or a bool.
QCoro::Task<engine::MethodResult> callPlugin(engine::BinaryMessenger& messenger, std::string method,
                                             engine::EncodableValue arguments) {
    co_return co_await core::PlatformCall(messenger, "virnak/secure_storage", std::move(method),
                                          std::move(arguments));
}

class KeyringChannel : public testing::Test {
protected:
    void SetUp() override {
        const QByteArray bus = qgetenv("VIRNAK_TEST_KEYRING_BUS");
        VIRNAK_REQUIRE_SERVICE(!bus.isEmpty(), "VIRNAK_TEST_KEYRING_BUS is not set");
        // The fixture's members are constructed before SetUp runs, so the keychain object already
        // exists here. What counts is that the address is set before the first entry is read or
        // written.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        secure_storage_plugin::serveSecureStorage(pair_.platform(), keychain_);
    }

    // A service name of its own, so that cases running at the same time never meet.
    const QString service_ = QStringLiteral("virnak-test-") + QUuid::createUuid().toString(QUuid::Id128);
    // The member order matters: the service name must exist before the keychain that takes it, and
    // the pair before the store that takes the address of its app end. Destruction runs the other
    // way, so the keychain outlives the pair it is served on.
    secure_storage::SecureKeyValueStore keychain_{service_};
    engine::MessengerPair pair_;
    core::ChannelKeyValueStore store_{&pair_.app()};
};

TEST_F(KeyringChannel, entriesWrittenOverTheChannelLiveInTheKeyring) {
    EXPECT_EQ(runTask(store_.read("nakama_token")), std::nullopt);
    EXPECT_TRUE(runTask(store_.write("nakama_token", QString::fromUtf8("토큰 1"))));
    EXPECT_EQ(runTask(store_.read("nakama_token")), QString::fromUtf8("토큰 1"));
    // The reads above would also succeed from a store that kept its entries in memory, so this
    // rules that out.
    EXPECT_FALSE(keychain_.inMemory());
    // A second store under the same service name reads past the channel and the first keychain
    // object, so the value can only come from the keyring.
    secure_storage::SecureKeyValueStore again(service_);
    EXPECT_EQ(runTask(again.read("nakama_token")), QString::fromUtf8("토큰 1"));

    EXPECT_TRUE(runTask(store_.remove("nakama_token")));
    // This instance has already read the value once, so the check also shows that it doesn't
    // answer from an earlier read.
    EXPECT_EQ(runTask(again.read("nakama_token")), std::nullopt);
}

TEST_F(KeyringChannel, operationsSentWithoutWaitingTakeEffectInCallOrder) {
    auto first = store_.write("k", "1");
    auto removal = store_.remove("k");
    auto last = store_.write("k", "2");
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_TRUE(runTask(std::move(removal)));
    EXPECT_TRUE(runTask(std::move(last)));
    // Only call order leaves "2": with the removal last there would be no entry, and with the
    // first write last it would be "1".
    EXPECT_EQ(runTask(store_.read("k")), QString("2"));
    EXPECT_TRUE(runTask(store_.remove("k")));
}

TEST_F(KeyringChannel, callsWithoutAKeyOrValueAreRefused) {
    // In turn: no arguments at all, a key that is a number, a write with a key but no value, and a
    // list where a map is expected.
    const struct {
        const char* method;
        engine::EncodableValue arguments;
    } cases[] = {
        {"read", {}},
        {"read", engine::EncodableMap{{"key", 5}}},
        {"write", engine::EncodableMap{{"key", "k"}}},
        {"delete", engine::EncodableList{"k"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(runTask(callPlugin(pair_.app(), c.method, c.arguments)).errorCode, "invalid-arguments");
    }
    // An unknown method is answered as not implemented, which is distinct from the
    // invalid-arguments error above.
    EXPECT_TRUE(runTask(callPlugin(pair_.app(), "readAll", {})).isNotImplemented());
}

TEST(ChannelKeyValueStore, withoutAMessengerOrPluginNothingIsReadOrKept) {
    core::ChannelKeyValueStore unconnected;
    EXPECT_EQ(runTask(unconnected.read("k")), std::nullopt);
    EXPECT_FALSE(runTask(unconnected.write("k", "v")));
    engine::MessengerPair pair;
    core::ChannelKeyValueStore withoutPlugin(&pair.app());
    EXPECT_FALSE(runTask(withoutPlugin.write("k", "v")));
    EXPECT_FALSE(runTask(withoutPlugin.remove("k")));
    // Reads the key whose write failed above, so a value held back on the application's side would
    // show up here.
    EXPECT_EQ(runTask(withoutPlugin.read("k")), std::nullopt);
}

}  // namespace
