/*
 * Tests how the kinds of network connection are worked out, both live on the machine running the
 * test and through pure functions. Reachability and transport medium are mapped first; where they
 * do not settle the matter the mapping gives no value, and the list of network interfaces is the
 * other source. The live tests assert only facts that hold on any machine, such as agreement
 * between the two sources. None stands for no connection and must not appear beside another kind.
 */
#include "desktop/network_state_monitor.h"

#include <gtest/gtest.h>

namespace {

using desktop::ConnectionKind;
using desktop::ConnectionKinds;
using Reachability = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

TEST(NetworkStateMonitor, answersTheRealStateOfThisMachine) {
    desktop::NetworkStateMonitor monitor;
    const ConnectionKinds kinds = monitor.currentKinds();
    ASSERT_FALSE(kinds.empty());
    EXPECT_FALSE(monitor.backendName().isEmpty());
    const bool none = kinds == ConnectionKinds{ConnectionKind::None};
    if (!none) {
        for (ConnectionKind kind : kinds)
            EXPECT_NE(kind, ConnectionKind::None) << "no connection is reported alone";
    }
    // The platform's answer agrees with the interfaces on whether there is any connection.
    const bool interfacesNone = desktop::kindsFromInterfaces(QNetworkInterface::allInterfaces()) ==
                                ConnectionKinds{ConnectionKind::None};
    EXPECT_EQ(none, interfacesNone) << "backend " << monitor.backendName().toStdString();
}

TEST(NetworkStateMonitor, twoMonitorsShareTheOneBackendAndAgree) {
    desktop::NetworkStateMonitor first;
    desktop::NetworkStateMonitor second;
    EXPECT_EQ(first.backendName(), second.backendName());
    EXPECT_EQ(first.currentKinds(), second.currentKinds());
    // The handle is kept in a variable because active() is asked of it while the first monitor
    // still exists.
    auto sub = first.listen([](const ConnectionKinds&) {});
    EXPECT_TRUE(sub.active());
}

struct ReachabilityCase {
    Reachability reachability;
    Medium medium;
    // Empty when reachability and medium cannot decide the kind.
    std::optional<ConnectionKinds> expected;
};

// Disconnected wins over whatever medium is reported. Site and Local count as connected just as
// Online does, so the medium names the kind. If either input is Unknown while not disconnected,
// there is no answer.
TEST(NetworkStateMonitor, kindsFollowReachabilityAndMedium) {
    const ReachabilityCase cases[] = {
        {Reachability::Disconnected, Medium::Ethernet, ConnectionKinds{ConnectionKind::None}},
        {Reachability::Disconnected, Medium::Unknown, ConnectionKinds{ConnectionKind::None}},
        {Reachability::Online, Medium::Ethernet, ConnectionKinds{ConnectionKind::Ethernet}},
        {Reachability::Online, Medium::WiFi, ConnectionKinds{ConnectionKind::Wifi}},
        {Reachability::Site, Medium::Cellular, ConnectionKinds{ConnectionKind::Mobile}},
        {Reachability::Local, Medium::Bluetooth, ConnectionKinds{ConnectionKind::Bluetooth}},
        {Reachability::Online, Medium::Unknown, std::nullopt},  // ask the interfaces instead
        {Reachability::Unknown, Medium::Ethernet, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktop::kindsFromReachability(c.reachability, c.medium), c.expected)
            << int(c.reachability) << "/" << int(c.medium);
}

// An empty list still gives a set holding None, so callers do not get an empty set here.
TEST(NetworkStateMonitor, noInterfacesMeansNoConnection) {
    EXPECT_EQ(desktop::kindsFromInterfaces({}), ConnectionKinds{ConnectionKind::None});
}

// Name and kind must be exact inverses; an unlisted name gives no value rather than Other.
TEST(NetworkStateMonitor, kindNamesRoundTrip) {
    for (ConnectionKind kind :
         {ConnectionKind::None, ConnectionKind::Ethernet, ConnectionKind::Wifi, ConnectionKind::Mobile,
          ConnectionKind::Bluetooth, ConnectionKind::Vpn, ConnectionKind::Other})
        EXPECT_EQ(desktop::connectionKindFromName(desktop::connectionKindName(kind)), kind);
    EXPECT_EQ(desktop::connectionKindName(ConnectionKind::None), "none");
    EXPECT_EQ(desktop::connectionKindFromName("satellite"), std::nullopt);
}

}  // namespace
