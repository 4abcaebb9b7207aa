/*
 * Runs the shell over a real zone session controller and a real wire-protocol latch, with a test
 * peer on loopback as the server. A close request travels from the dialog through the zone
 * farewell to the confirmClose platform call, which the fixture records together with the state of
 * the client at that moment. The peer, the controller and the shell share one fake clock, so time
 * has to be advanced by hand for the farewell to complete.
 */
#include "shell_fixture.h"

#include "features/version/version_gate_overlay.h"
#include "state/game_server_providers.h"
#include "state/zone_session_provider.h"
#include "zone/zone_test_support.h"
#include "zone_test_peer.h"

namespace {

using shell_test::pump;
using shell_test::ShellTest;

/// The shell over the real zone session controller (against the zone test peer on loopback) and the
/// real wire-protocol latch.
class WiringTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(peer.start());
        controller = std::make_shared<zone::ZoneSessionController>(clock, clock);
        start(app::SignInState::signedOut(), QStringLiteral("en"),
              {app::zoneSessionProvider.overrideWithValue(controller),
               app::wireProtocolRejectedProvider.overrideWithValue(rejected)});
        // The suffix is read at the moment of the call, so ":idle" proves that the zone client was
        // already gone when the close was confirmed.
        platform.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodReply reply) {
            events.push_back(call.method + (controller->client() ? ":live" : ":idle"));
            reply.success();
        });
    }
    void TearDown() override {
        // The shell goes first, since it refers to the controller through its provider override.
        root.reset();
        controller.reset();
        clock.advance(1000);
        // The condition can never hold, so this just keeps the peer's loop running for the full
        // limit and lets late work finish.
        peer.waitFor([] { return false; }, 5);
        ShellTest::TearDown();
    }

    bool connectZone() {
        auto result = zonetest::start(controller->connect(
            zone::ZoneConnectRequest{"acc1", "c1", "Big Bob", "n0nce", peer.udpAddr(), 1, 10, 20, "virnak_2km"}));
        peer.waitFor([&] { return result->has_value(); });
        // An attempt that has not finished when the wait ends counts as a failed connection.
        return result->value_or(false);
    }

    QString message() const {
        auto* label = root->findChild<QLabel*>(QStringLiteral("closeMessage"));
        return label ? label->text() : QString();
    }

    zonepeer::ZoneTestPeer peer{clock};
    std::shared_ptr<zone::ZoneSessionController> controller;
    std::shared_ptr<version::WireProtocolRejected> rejected = std::make_shared<version::WireProtocolRejected>();
};

TEST_F(WiringTest, withoutAZoneClientTheAppJustQuits) {
    requestClose();
    EXPECT_EQ(message(), "Do you want to quit the app?");
    click("closeExit");
    EXPECT_EQ(events, std::vector<std::string>{"confirmClose:idle"});
}

TEST_F(WiringTest, aLiveZoneSessionSaysFarewellBeforeTheCloseIsConfirmed) {
    ASSERT_TRUE(connectZone());
    requestClose();
    EXPECT_EQ(message(), "Do you want to disconnect and exit?");
    click("closeExit");
    ASSERT_TRUE(peer.waitFor([&] {
        // Each poll moves the fake clock by 50 ms, because the farewell would otherwise wait on
        // time that never passes.
        clock.advance(50);
        return !events.empty();
    }));
    EXPECT_EQ(events, std::vector<std::string>{"confirmClose:idle"});
    EXPECT_TRUE(peer.waitFor([&] { return !peer.receivedOfKind(QStringLiteral("BYE")).isEmpty(); }));
}

TEST_F(WiringTest, aRefusedWireProtocolShowsTheUpdatePage) {
    EXPECT_EQ(root->gateOverlay()->updateRequiredPage(), nullptr);
    // The gate notifier is left alone here; the latch by itself must reach the overlay.
    rejected->reject();
    ASSERT_NE(root->gateOverlay()->updateRequiredPage(), nullptr);
    EXPECT_FALSE(navigator().isVisible());
}

}  // namespace
