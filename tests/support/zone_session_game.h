#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/manual_clock.h"
#include "world/iso_hunt_game.h"
#include "state/zone_session_controller.h"
#include "zone_test_peer.h"

namespace testing_support {

/// Where a test watches what the game sends: each is called before the command goes out.
struct GameSendTaps {
    std::function<void()> attack;
    std::function<void(bool on, int hx, int hy, int leash)> autoHunt;
    std::function<void(int x, int y)> input;
};

/// The game of the player "Tester" on `clock`, whose attacks, auto-hunt toggles and moves go out
/// through the session's zone client while it has one. The session must outlive the game.
inline std::unique_ptr<game::IsoHuntGame> makeSessionGame(base::ManualClock& clock,
                                                          zone::ZoneSessionController& session,
                                                          character::CharacterGender gender,
                                                          game::IsoHuntGameOptions options = {},
                                                          GameSendTaps taps = {}) {
    return std::make_unique<game::IsoHuntGame>(
        game::IsoHuntGameEnv{clock, clock},
        [&session, tap = std::move(taps.attack)] {
            if (tap) tap();
            if (auto* c = session.client()) c->sendAttack();
        },
        [&session, tap = std::move(taps.autoHunt)](bool on, int hx, int hy, int leash) {
            if (tap) tap(on, hx, hy, leash);
            if (auto* c = session.client()) c->sendAuto(on, hx, hy, leash);
        },
        [&session, tap = std::move(taps.input)](int x, int y) {
            if (tap) tap(x, y);
            if (auto* c = session.client()) c->sendInput(x, y);
        },
        gender, QStringLiteral("Tester"), std::move(options));
}

/// Connects the session to the zone test peer as "Tester" and, once in, feeds the game the session's
/// snapshots. False when the peer refuses or the connection has not finished within 5 s.
inline bool connectSessionGame(zone::ZoneSessionController& session, zonepeer::ZoneTestPeer& peer,
                               game::IsoHuntGame& game) {
    // Shared with the connection, which may still finish after a timed-out wait.
    auto connected = std::make_shared<std::optional<bool>>();
    [](zone::ZoneSessionController& s, zone::ZoneConnectRequest r,
       std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
        const bool ok = co_await s.connect(std::move(r));
        *out = ok;
    }(session, zone::ZoneConnectRequest{"acc1", "c1", "Tester", "n0nce", peer.udpAddr()}, connected);
    if (!peer.waitFor([&] { return connected->has_value(); }) || !**connected) return false;
    game.attachSnapshotStream(session.snapshots());
    return true;
}

}  // namespace testing_support
