/*
 * Gives HUD tests a real window, a clock moved by hand and a log of outgoing calls. SetUp builds
 * the game, waits for its world and pushes an empty host page; showHud then has to run before
 * slot() or anything else that reads the overlay. A test sets a notifier on the game or clicks a
 * widget, settles so that queued events and deferred deletions run, and then reads the widgets or
 * `sent`. The callbacks append text and change nothing in the game, so whatever a server would
 * answer has to be set by the test.
 */
#pragma once

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/manual_clock.h"
#include "features/game/hud/game_hud_overlay.h"
#include "features/game/hud/party_hud_slot.h"
#include "loaded_game.h"
#include "ui/frame.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace hud_test {

/// The HUD over a loaded game that is not running: the tests set the party notifiers by hand, and
/// what the game would send to the page is recorded.
class PartyHudTest : public testing::Test {
protected:
    void SetUp() override {
        // Set before the game and the widgets exist, so that animations and game share one manual
        // clock from the start.
        ui::Motion::setTimeSource(clock, clock);
        game::IsoHuntGameOptions o;
        o.onPromoteMember = [this](std::int64_t sid) { sent.push_back(QStringLiteral("promote %1").arg(sid)); };
        o.onKickMember = [this](std::int64_t sid) { sent.push_back(QStringLiteral("kick %1").arg(sid)); };
        o.onPartyLeave = [this] { sent.push_back(QStringLiteral("leave")); };
        o.onLeadStart = [this] { sent.push_back(QStringLiteral("lead start")); };
        o.onLeadStop = [this] { sent.push_back(QStringLiteral("lead stop")); };
        o.onLeadRange = [this](int m) { sent.push_back(QStringLiteral("lead range %1").arg(m)); };
        o.onLeadAccept = [this](std::int64_t id, std::int64_t sid) {
            sent.push_back(QStringLiteral("lead accept %1 %2").arg(id).arg(sid));
        };
        o.onLeadDecline = [this](std::int64_t id, std::int64_t sid) {
            sent.push_back(QStringLiteral("lead decline %1 %2").arg(id).arg(sid));
        };
        o.onPartyAccept = [this](const zone::PartyInvite& i) { sent.push_back(QStringLiteral("accept %1").arg(i.inviterId)); };
        o.onPartyDecline = [this](const zone::PartyInvite& i) {
            sent.push_back(QStringLiteral("decline %1").arg(i.inviterId));
        };
        o.onPartyCancel = [this](std::int64_t sid) { sent.push_back(QStringLiteral("cancel %1").arg(sid)); };
        // The coroutine has no suspension point, so the line is recorded during the call itself
        // and the caller gets true at once.
        o.onPartyRequest = [this](std::int64_t sid) -> QCoro::Task<bool> {
            sent.push_back(QStringLiteral("invite %1").arg(sid));
            co_return true;
        };
        game = std::make_unique<game::IsoHuntGame>(
            game::IsoHuntGameEnv{clock, clock}, [] {}, [](bool, int, int, int) {}, [](int, int) {},
            character::CharacterGender::female, QStringLiteral("Mira"), std::move(o));
        // A failure here returns from SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(waitForLoadedWorld(*game, clock)) << "the world loaded";
        game->language = l10n::Lang::En;
        game->shieldSec.setValue(0);
        game->zoneKey.setValue(std::nullopt);
        // The trade and whois callbacks are members of the game, not options, so they can be
        // attached only once it is constructed.
        game->onTradeRequest = [this](std::int64_t sid) { sent.push_back(QStringLiteral("trade %1").arg(sid)); };
        game->onTradeAccept = [this](std::int64_t sid) { sent.push_back(QStringLiteral("trade accept %1").arg(sid)); };
        game->onTradeDecline = [this](std::int64_t sid) { sent.push_back(QStringLiteral("trade decline %1").arg(sid)); };
        game->onTradeCancelRequest = [this](std::int64_t sid) {
            sent.push_back(QStringLiteral("trade cancel %1").arg(sid));
        };
        game->onWhoisRequest = [this](std::int64_t sid) { sent.push_back(QStringLiteral("whois %1").arg(sid)); };
        game->selfSid.setValue(kSelf);
        // Tests that press at window coordinates, such as (600, 400), rely on this size.
        navigator.resize(960, 540);
        host = new QWidget;
        navigator.push({}, host);
        navigator.show();
    }

    // Motion's settings outlive a single test, so both are put back here; otherwise the next test
    // would inherit this one's clock or reduced motion. The overlay pointer is dropped without a
    // delete.
    void TearDown() override {
        overlay = nullptr;
        navigator.clearSnackBars();
        ui::Motion::resetTimeSource();
        ui::Motion::setReducedOverride(std::nullopt);
    }

    hud::GameHudOverlay& showHud(hud::HudHostActions actions = {}, l10n::Lang lang = l10n::Lang::En) {
        overlay = new hud::GameHudOverlay(*game, lang, std::move(actions), nullptr, host);
        overlay->show();
        settle();
        return *overlay;
    }

    // processEvents called outside an event loop leaves deleteLater objects alive, so their
    // deletion events are sent explicitly. Without that, a lookup by object name could still find
    // a widget that was already replaced.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Frame::end();
    }

    /// Moves the clock and the game's own timers (its notices count the component tree's time, one
    /// frame per update) together, in frames of 1/60 s.
    void advance(int ms) {
        // Rounds up to whole frames: 100 ms gives 6, while 17 ms gives 2.
        const int frames = (ms * 60 + 999) / 1000;
        std::int64_t moved = 0;
        for (int i = 1; i <= frames; ++i) {
            // Each target is computed from the start, so rounding does not add up: the clock goes
            // to 16, 33, 50 ms in steps of 16, 17, 17. The last target is capped at `ms`, which
            // makes the clock move by exactly that amount.
            const std::int64_t target = std::min<std::int64_t>(ms, std::int64_t(i) * 1000 / 60);
            clock.advance(target - moved);
            moved = target;
            game->update(game::IsoHuntGame::kMinFrameTime);
            QCoreApplication::processEvents();
        }
        settle();
    }

    // On a null widget the assertion leaves this helper only; the failure is recorded and the
    // calling test goes on.
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }

    /// Members with session ids `kSelf` and then 11, 12, ...; `leader` leads.
    void setMembers(int count, std::int64_t leader = kSelf, int hp = 80) {
        // The map is ordered by session id, and 7 sorts before 11, so the own player comes first.
        // A count of 0 gives an empty list, and a `leader` outside the list leaves nobody leading.
        // The helper does not settle.
        QMap<std::int64_t, zone::PartyMemberStat> members;
        for (int i = 0; i < count; ++i) {
            const std::int64_t sid = i == 0 ? kSelf : 10 + i;
            members.insert(sid, zone::PartyMemberStat{sid, QStringLiteral("acc%1").arg(sid),
                                                     i == 0 ? QStringLiteral("Mira") : QStringLiteral("M%1").arg(sid),
                                                     hp, 100, 5 + i, sid == leader});
        }
        game->partyMembers.setValue(members);
    }

    hud::PartyHudSlot& slot() const { return *overlay->partySlot(); }

    static constexpr std::int64_t kSelf = 7;

    // Members are destroyed in reverse order, so the navigator goes before the game, and the game
    // before the clock it was built with.
    base::ManualClock clock;
    std::unique_ptr<game::IsoHuntGame> game;
    ui::Navigator navigator;
    QWidget* host = nullptr;
    hud::GameHudOverlay* overlay = nullptr;
    QStringList sent;
};

}  // namespace hud_test
