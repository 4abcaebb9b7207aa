#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/manual_clock.h"
#include "base/subscription.h"
#include "sheet_navigator.h"
#include "state/zone_session_controller.h"
#include "support/await_events.h"
#include "support/shown_navigator.h"
#include "ui/fonts.h"
#include "ui/frame.h"
#include "world/iso_hunt_game.h"
#include "zone_test_peer.h"

namespace sheets_test {

/// One player: a zone session connected to the peer and a game object whose page callbacks send
/// through it, as the game page binds them; the session's streams are copied into the game.
struct Client {
    std::unique_ptr<zone::ZoneSessionController> session;
    std::unique_ptr<game::IsoHuntGame> game;
    std::vector<base::Subscription> subscriptions;
};

/// The zone peer on loopback, clients on it, and a navigator for the sheets, on one manual clock.
class SheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.start());
#ifdef VIRNAK_ASSET_DIR
        ui::Fonts::loadItemIcons(QStringLiteral(VIRNAK_ASSET_DIR));
#endif
        shown.emplace(QSize(1280, 720), &clock);
        navigator = shown->navigator.get();
    }

    void TearDown() override {
        navigator = nullptr;
        shown.reset();
        for (Client* c : clients) {
            c->subscriptions.clear();
            c->game.reset();
            c->session.reset();
        }
        // The sessions say goodbye on the clock; let them finish.
        clock.advance(1000);
        for (int i = 0; i < 3; ++i) {
            peer.poll();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }

    /// Connects the client under `name` and gives it a game object whose callbacks send through it.
    void connect(Client& client, const QString& name, game::IsoHuntGameOptions options = {}) {
        clients.push_back(&client);
        client.session = std::make_unique<zone::ZoneSessionController>(clock, clock);
        zone::ZoneSessionController* session = client.session.get();
        options.onChooseStatBatch = [session](const QList<int>& values) { session->chooseStatBatch(values); };
        options.onEquip = [session](const QString& id) {
            if (auto* z = session->client()) z->sendEquip(id);
        };
        options.onUnequip = [session](const QString& slot) {
            if (auto* z = session->client()) z->sendUnequip(slot);
        };
        options.onEnhance = [session](const QString& setId) {
            if (auto* z = session->client()) z->sendEnhance(setId);
        };
        options.onOpenContainer = [session](const QString& id) {
            return session->client() ? session->client()->sendOpenBox(id) : -1;
        };
        options.onQuest = [session](const QString& questId, int npcId, const QString& skillId) {
            if (auto* z = session->client()) z->sendQuest(questId, npcId, skillId);
        };
        options.onExchange = [session](const QString& exchangeId, int quantity) {
            if (auto* z = session->client()) z->sendExchange(exchangeId, quantity);
        };
        client.game = std::make_unique<game::IsoHuntGame>(
            game::IsoHuntGameEnv{clock, clock}, [] {}, [](bool, int, int, int) {}, [](int, int) {},
            character::CharacterGender::female, name, std::move(options));
        // A world dropped while it loads leaks its load: let it finish first.
        ASSERT_TRUE(waitFor([&] { return client.game->world().isLoaded(); }));
        bool done = false;
        bool ok = false;
        [](zone::ZoneSessionController& c, zone::ZoneConnectRequest r, bool& d, bool& o) -> QCoro::Task<> {
            o = co_await c.connect(std::move(r));
            d = true;
        }(*session, zone::ZoneConnectRequest{"acc-" + name, "char-" + name, name, "n0nce", peer.udpAddr()}, done, ok);
        ASSERT_TRUE(peer.waitFor([&] { return done; }));
        ASSERT_TRUE(ok);
        game::IsoHuntGame& g = *client.game;
        g.attachLvUpStream(session->lvUpPoints());
        g.attachInventoryStream(session->inventories(), session->drops(), session->enhanceResults(),
                                session->exchangeResults(), session->questResults(), session->boxOpenResults());
        g.attachTradeStream(session->tradeEvents());
        g.onInventoryResync = [session] {
            if (auto* z = session->client()) z->sendInvRequest();
        };
        // The page's list mirrors.
        g.quests.setValue(session->questList().value());
        g.npcExchanges.setValue(session->exchangeList().value());
        client.subscriptions.push_back(
            session->questList().listen([&g](const QList<zone::QuestWire>& list) { g.quests.setValue(list); }));
        client.subscriptions.push_back(session->exchangeList().listen(
            [&g](const QList<zone::NpcExchangeWire>& list) { g.npcExchanges.setValue(list); }));
    }

    /// The peer's view of a connected client.
    zonepeer::PeerClient peerClient(const QString& name) const {
        for (const zonepeer::PeerClient& c : peer.clients())
            if (c.name == name) return c;
        ADD_FAILURE() << "no client " << name.toStdString();
        return {};
    }

    /// Turns the loop and ends the frame, so post-frame work and deferred deletions run.
    static void pump() { pumpFrames(); }

    /// Pumps the loop and the peer until `done` holds (real time, loopback).
    bool waitFor(const std::function<bool()>& done, int ms = testing_support::kEventCeilingMs) {
        return peer.waitFor([&] {
            pump();
            return done();
        }, ms);
    }

    template <typename T = QWidget>
    T* find(const QString& name) const {
        return navigator->findChild<T*>(name);
    }
    /// The content of the route on top of the navigator.
    QWidget* top() const { return navigator->top() ? navigator->top()->content() : nullptr; }
    template <typename T = QWidget>
    T* inTop(const QString& name) const {
        QWidget* content = top();
        return content ? content->findChild<T*>(name) : nullptr;
    }

    void save(const QString& name, l10n::Lang lang) const {
        const QDir dir(QStringLiteral(VIRNAK_SHEETS_SCREENSHOT_DIR));
        QDir().mkpath(dir.path());
        EXPECT_TRUE(navigator->grab().toImage().save(dir.filePath(name + "_" + l10n::langCode(lang) + ".png")));
    }

    base::ManualClock clock;
    zonepeer::ZoneTestPeer peer{clock};
    std::optional<testing_support::ShownNavigator> shown;
    ui::Navigator* navigator = nullptr;
    std::vector<Client*> clients;
};

}  // namespace sheets_test
