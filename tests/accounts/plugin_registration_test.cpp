// The identity and secure-storage plug-ins as the host registers them, on the real keyring of
// scripts/test: the identity plug-ins keep their user in the very store the secure-storage plug-in
// serves. Its own program: the session bus a process first uses stays its bus.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "canned_http_server.h"
#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"
#include "firebase_auth_plugin.h"
#include "firebase_core_plugin.h"
#include "run_task.h"
#include "secure_storage_plugin.h"
#include "services/channel_key_value_store.h"
#include "services/firebase_auth_service.h"
#include "services/firebase_core.h"
#include "support/required_service.h"

namespace {

using testing_support::runTask;

// Signs in through three plug-ins registered on one messenger pair and checks that the identity
// user shows up in the secure-storage plug-in. The identity side writes the user on sign-in, the
// test reads it back over the storage channel, and signing out must remove it again. The bus
// address has to be set before the plug-ins are registered, and set-up must succeed before the
// sign-in.
TEST(PluginRegistration, theIdentityPluginsKeepTheirUserInTheSecureStoragePluginsStore) {
    const QByteArray bus = qgetenv("VIRNAK_TEST_KEYRING_BUS");
    VIRNAK_REQUIRE_SERVICE(!bus.isEmpty(), "VIRNAK_TEST_KEYRING_BUS is not set");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    testing_support::CannedHttpServer service(
        {{"accounts:signInWithPassword", 200,
          R"({"localId":"u-42","email":"ann@example.org","idToken":"t1","refreshToken":"r1","expiresIn":"3600"})"}});

    engine::MessengerPair pair;
    // Each registrar is held by pointer, so its address stays the same when the vector grows; the
    // plug-ins were given a reference to it. All of them live until the test ends.
    std::vector<std::unique_ptr<engine::PluginRegistrar>> registrars;
    const struct {
        const char* name;
        void (*registerFn)(VirnakPluginRegistrarRef);
    } plugins[] = {{"firebase_auth", virnak_firebase_auth_plugin_register},
                   {"firebase_core", virnak_firebase_core_plugin_register},
                   {"secure_storage", virnak_secure_storage_plugin_register}};
    for (const auto& plugin : plugins) {
        registrars.push_back(std::make_unique<engine::PluginRegistrar>(plugin.name, pair.platform(), nullptr));
        plugin.registerFn(registrars.back()->toRef());
    }

    core::DeploymentSettings settings;
    settings.identityEndpoint = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(service.port()));
    settings.identityApiKey = QStringLiteral("test-api-key");
    core::FirebaseAuthService firebase;
    runTask(core::initializeFirebase(settings, pair.app(), firebase));
    ASSERT_TRUE(firebase.isInitialized());
    ASSERT_TRUE(runTask(firebase.signInWithEmail("ann@example.org", "correct-horse-9")).ok());

    core::ChannelKeyValueStore secure(&pair.app());
    // Reads over the storage plug-in's channel, not from the identity side, so a hit proves that
    // both use the same store.
    const auto kept = runTask(secure.read("identity_current_user"));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->contains("u-42"));

    runTask(firebase.signOut());
    EXPECT_EQ(runTask(secure.read("identity_current_user")), std::nullopt);
}

}  // namespace
