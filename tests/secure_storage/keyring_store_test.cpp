// The secure store on a real keyring: gnome-keyring's Secret Service on the private session bus
// that scripts/test starts (VIRNAK_TEST_KEYRING_BUS).
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QUuid>

#include "base/log.h"
#include "secure_storage/secure_key_value_store.h"
#include "support/required_service.h"

namespace {

// The stores are created inside the test bodies, so the bus address is already set when each one
// is constructed.
class KeyringStore : public testing::Test {
protected:
    void SetUp() override {
        const QByteArray bus = qgetenv("VIRNAK_TEST_KEYRING_BUS");
        VIRNAK_REQUIRE_SERVICE(!bus.isEmpty(), "VIRNAK_TEST_KEYRING_BUS is not set");
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    }

    // A service name of its own, so that cases running at the same time never meet.
    static QString uniqueService() {
        // Id128 writes the UUID as 32 hex digits without braces or hyphens.
        return QStringLiteral("virnak-test-") + QUuid::createUuid().toString(QUuid::Id128);
    }
};

TEST_F(KeyringStore, keepsEntriesInTheKeyringAcrossInstances) {
    // Capturing starts before the first store exists, so the check at the end covers the
    // construction and every operation of both stores.
    base::LogCapture log;
    const QString service = uniqueService();
    {
        // The inner scope destroys this store before the second one is created, so nothing can be
        // handed over in memory.
        secure_storage::SecureKeyValueStore store(service);
        EXPECT_EQ(QCoro::waitFor(store.read("nakama_token")), std::nullopt);
        EXPECT_TRUE(QCoro::waitFor(store.write("nakama_token", "first")));
        // Writing to an existing key replaces its value, and the non-ASCII text must survive the
        // round trip through the keyring.
        EXPECT_TRUE(QCoro::waitFor(store.write("nakama_token", QString::fromUtf8("두 번째 token"))));
        EXPECT_TRUE(QCoro::waitFor(store.write("firebase_uid", "uid-1")));
        EXPECT_FALSE(store.inMemory());
    }
    secure_storage::SecureKeyValueStore again(service);
    EXPECT_EQ(QCoro::waitFor(again.read("nakama_token")), QString::fromUtf8("두 번째 token"));
    EXPECT_TRUE(QCoro::waitFor(again.remove("nakama_token")));
    EXPECT_TRUE(QCoro::waitFor(again.remove("nakama_token"))) << "removing a missing entry is no failure";
    EXPECT_EQ(QCoro::waitFor(again.read("nakama_token")), std::nullopt);
    // Two removals of the other key have run by now, and this entry is still there: a removal
    // touches its own key only.
    EXPECT_EQ(QCoro::waitFor(again.read("firebase_uid")), QString("uid-1"));
    // The service name is new on each run, so an entry left behind would stay in the keyring with
    // no later run to overwrite it.
    EXPECT_TRUE(QCoro::waitFor(again.remove("firebase_uid")));
    EXPECT_FALSE(again.inMemory());
    EXPECT_TRUE(log.matching("secure_storage").isEmpty());
}

// Operations issued one after another without waiting take effect in that order.
TEST_F(KeyringStore, operationsTakeEffectInCallOrder) {
    secure_storage::SecureKeyValueStore store(uniqueService());
    auto first = store.write("k", "1");
    auto removal = store.remove("k");
    auto last = store.write("k", "2");
    // This key was never written. Its removal is queued last and must neither fail nor disturb
    // "k".
    auto finalRemoval = store.remove("other");
    EXPECT_TRUE(QCoro::waitFor(std::move(first)));
    EXPECT_TRUE(QCoro::waitFor(std::move(removal)));
    EXPECT_TRUE(QCoro::waitFor(std::move(last)));
    EXPECT_TRUE(QCoro::waitFor(std::move(finalRemoval)));
    // The value is "2" only if the removal ran between the two writes or before them and the
    // second write came after the first.
    EXPECT_EQ(QCoro::waitFor(store.read("k")), QString("2"));
    EXPECT_TRUE(QCoro::waitFor(store.remove("k")));
}

}  // namespace
