// The application's side of the connectivity and URL-launcher channels, against the real plug-ins.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <optional>

#include "base/event_loop.h"
#include "connectivity_plugin.h"
#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"
#include "net/channel_network_state_service.h"
#include "pump.h"
#include "services/url_launcher.h"
#include "url_launcher_plugin.h"

namespace {

using engine_test::pumpUntil;
using MaybeKinds = std::optional<desktop::ConnectionKinds>;

// Coroutines take what they use as parameters: a capturing lambda's captures would die with the
// temporary lambda while the coroutine waits.
QCoro::Task<void> checkInto(core::ChannelNetworkStateService& service, std::optional<MaybeKinds>& answer) {
    // Assigning the result fills the outer optional even when the result itself is nullopt. A
    // filled outer optional therefore means the check has ended, and an empty inner one means it
    // ended without a state.
    answer = co_await service.checkConnectivity();
}

// The URL is taken by value, so the coroutine's frame keeps its own copy during the wait. The
// messenger and the list are references and must outlive the task.
QCoro::Task<void> launchInto(engine::BinaryMessenger& messenger, QString url, std::vector<bool>& opened) {
    opened.push_back(co_await core::launchUrl(messenger, url));
}

class ChannelServices : public testing::Test {
protected:
    // The registrar is stored before the plug-in registers on it, and stays alive until the
    // fixture goes. It sits on the platform end of the pair, while the tests call from the app
    // end.
    void registerPlugin(void (*registerFn)(VirnakPluginRegistrarRef), const char* name) {
        registrars.push_back(std::make_unique<engine::PluginRegistrar>(name, pair.platform(), nullptr));
        registerFn(registrars.back()->toRef());
    }

    engine::MessengerPair pair;
    // Declared after the pair, so the registrars are destroyed before the messengers they were
    // given.
    std::vector<std::unique_ptr<engine::PluginRegistrar>> registrars;
};

TEST_F(ChannelServices, connectivityCheckGivesTheMachinesKinds) {
    registerPlugin(virnak_connectivity_plugin_register, "connectivity");
    core::ChannelNetworkStateService service(pair.app());
    std::optional<MaybeKinds> answer;
    auto task = checkInto(service, answer);
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    // Which kinds come back depends on the machine running the test, so only an empty set counts
    // as wrong.
    EXPECT_FALSE((*answer)->empty());
}

TEST_F(ChannelServices, withoutThePluginTheCheckGivesNoStateInsteadOfFailing) {
    core::ChannelNetworkStateService service(pair.app());
    std::optional<MaybeKinds> answer;
    auto task = checkInto(service, answer);
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    // The wait above ended because the outer optional was filled, so this looks at the inner one:
    // the call completed and carried no kinds.
    EXPECT_FALSE(answer->has_value());
}

TEST_F(ChannelServices, changeNoticesFromThePlatformArriveOnTheStream) {
    core::ChannelNetworkStateService service(pair.app());
    std::vector<desktop::ConnectionKinds> seen;
    // The listener is attached before the first notice is sent, so that none can pass unheard.
    auto sub = service.onConnectivityChanged().listen([&](const desktop::ConnectionKinds& k) { seen.push_back(k); });
    engine::MethodChannel platform(pair.platform(), "virnak/connectivity");
    platform.invokeMethod("onConnectivityChanged", engine::EncodableList{std::string("wifi"), std::string("vpn")});
    platform.invokeMethod("onConnectivityChanged", engine::EncodableList{std::string("warp-drive")});  // unknown
    platform.invokeMethod("onConnectivityChanged", engine::EncodableList{std::string("none")});
    // Three notices go out and two events are expected. The unknown name sits between the known
    // ones, so finding None as the second event shows that it produced no event of its own, not
    // even an empty set.
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0], (desktop::ConnectionKinds{desktop::ConnectionKind::Wifi, desktop::ConnectionKind::Vpn}));
    EXPECT_EQ(seen[1], (desktop::ConnectionKinds{desktop::ConnectionKind::None}));
}

TEST_F(ChannelServices, urlLauncherRefusesLocalSchemes) {
    registerPlugin(virnak_url_launcher_plugin_register, "url_launcher");
    std::vector<bool> opened;
    auto first = launchInto(pair.app(), QStringLiteral("file:///etc/passwd"), opened);
    auto second = launchInto(pair.app(), QStringLiteral("javascript:alert(1)"), opened);
    ASSERT_TRUE(pumpUntil([&] { return opened.size() == 2; }));
    // Both answers are expected to be false, so the order in which the two launches finish doesn't
    // matter.
    EXPECT_EQ(opened, (std::vector<bool>{false, false}));
}

}  // namespace
