#pragma once

// A player of its own over the local stack: an account signed up with the identity-service emulator,
// its own game-server session, party and chat controllers, zone session and game page (with the HUD
// and the trade window the running client hosts) in a navigator of its own, in the zone peer's world.
#include <QPointer>

#include "features/game/game_page_deps.h"
#include "features/game/hud/game_hud_overlay.h"
#include "features/game/hud/party_hud_slot.h"
#include "features/game/hud/party_panel.h"
#include "features/game/hud/request_cards.h"
#include "features/game/hud/selected_player_bar.h"
#include "features/game/sheets/trade_overlay.h"
#include "page_stack_fixture.h"

namespace page_test {

/// One player's side of the client: its session, controllers and game page.
struct StackPlayer {
    QString name;
    character::CharacterGender gender = character::CharacterGender::male;
    std::optional<nakama::Session> session;
    std::shared_ptr<state::CharacterRepository> characters;
    QString characterId;
    std::shared_ptr<zone::ZoneSessionController> zone;
    std::shared_ptr<social::PartyController> party;
    std::shared_ptr<social::ChatController> chat;
    std::unique_ptr<ui::Navigator> navigator;
    QPointer<game::GamePage> page;
    std::int64_t sid = 0;

    game::IsoHuntGame& game() const { return *page->game(); }
    QString userId() const { return session->userId(); }
    hud::GameHudOverlay* hud() const {
        return page ? dynamic_cast<hud::GameHudOverlay*>(page->overlayWidget(QStringLiteral("hud"))) : nullptr;
    }
    hud::PartyHudSlot& slot() const { return *hud()->partySlot(); }
    hud::SelectedPlayerBar& bar() const { return *hud()->selectedPlayerBar(); }
    hud::RequestCards& cards() const { return hud()->requestCards(); }
    /// The rows of the party panel; -1 while no panel shows.
    int panelRows() const {
        hud::PartyPanel* panel = hud() ? slot().panel() : nullptr;
        return panel && panel->isVisible() ? int(panel->rows().size()) : -1;
    }
    sheets::TradeOverlay* tradeOverlay() const {
        return page ? dynamic_cast<sheets::TradeOverlay*>(page->overlayWidget(QStringLiteral("trade"))) : nullptr;
    }
    QWidget* tradeCard() const {
        sheets::TradeOverlay* overlay = tradeOverlay();
        return overlay ? overlay->card() : nullptr;
    }
    int hpPotions() const { return game().inventory.value().hpPotions; }
};

/// Adds players of their own to a fixture over the local stack (`Base` is or derives from
/// `ZoneStackTest`).
template <typename Base>
class WithStackPlayers : public Base {
protected:
    /// A new account with its own session and controllers, and one character of the player's look.
    /// The fixture's account controller is left signed in as this player.
    void makePlayer(StackPlayer& p) {
        this->signUp(p.name);
        ASSERT_TRUE(this->controller_->session());
        p.session = this->controller_->session();
        p.characters = std::make_shared<state::CharacterRepository>(*this->client_, *p.session, this->clock_,
                                                                    [](std::int64_t) { return 1; });
        const auto created = testing_support::runTask(p.characters->create(p.gender, p.name));
        ASSERT_TRUE(created.ok()) << created.failure().text().toStdString();
        p.characterId = created.value().id();
        makeControllers(p);
    }

    /// The player's zone session, party and chat controllers, new (after `dropPlayers`, for another
    /// entry).
    void makeControllers(StackPlayer& p) {
        p.zone = std::make_shared<zone::ZoneSessionController>(this->zoneClock, this->zoneClock);
        StackPlayer* self = &p;
        p.party = std::make_shared<social::PartyController>(this->realtimeConnector(), this->clock_, this->clock_,
                                                            [self] { return self->session; });
        social::ChatController::Deps chatDeps{*p.party,
                                              *this->client_,
                                              [self] { return self->session; },
                                              []() -> QCoro::Task<bool> { co_return false; },
                                              [] { return false; },
                                              this->clock_};
        p.chat = std::make_shared<social::ChatController>(std::move(chatDeps));
    }

    /// The page's dependencies as the running client makes them (its HUD and trade window included),
    /// on this player's session and controllers.
    std::shared_ptr<game::GamePageDeps> depsOf(StackPlayer& p) {
        auto deps = std::make_shared<game::GamePageDeps>();
        deps->clock = &this->zoneClock;
        deps->scheduler = &this->zoneClock;
        deps->zone = p.zone;
        deps->party = p.party;
        deps->chat = p.chat;
        deps->characterRepository = [&p] { return p.characters; };
        deps->expeditionRepository = [this, &p]() -> std::shared_ptr<const state::ExpeditionRepository> {
            return std::make_shared<state::ExpeditionRepository>(*this->client_, *p.session, this->clock_);
        };
        deps->controlSettingsRepository =
            [this, &p](const QString& id) -> std::shared_ptr<const state::ControlSettingsRepository> {
            return std::make_shared<state::ControlSettingsRepository>(*this->client_, *p.session, this->clock_, id,
                                                                      writes);
        };
        deps->session = [&p] { return p.session; };
        deps->rejectWireProtocol = [] {};
        deps->go = [](const QString&) {};
        deps->markAutoEntered = [] {};
        deps->rasterView = true;
        deps->overlays = game::hostedOverlays();
        return deps;
    }

    /// Opens the player's game page and runs until it stands in the zone with its starter stock.
    void enter(StackPlayer& p) {
        p.navigator = std::make_unique<ui::Navigator>();
        p.navigator->resize(960, 540);
        p.navigator->show();
        p.page = new game::GamePage(p.characterId, depsOf(p), l10n::Lang::En);
        p.navigator->push(ui::RouteOptions{}, p.page);
        this->pump();
        ASSERT_TRUE(this->runUntil([&] {
            return p.page && p.page->game() && p.game().player() && p.game().selfState() && p.hud();
        })) << p.name.toStdString();
        p.sid = std::get<zone::ZoneSessionConnected>(p.zone->stateValue()).sid;
        ASSERT_TRUE(this->runUntil([&] { return p.game().inventory.value().revision > 0; }));
    }

    /// Closes the players' pages and lets their last waits end, then ends their sessions.
    void dropPlayers(std::initializer_list<StackPlayer*> players) {
        for (StackPlayer* p : players) {
            p->navigator.reset();
            this->pump();
        }
        this->settle(20);
        for (StackPlayer* p : players) {
            if (p->zone) p->zone->dispose();
            p->chat.reset();
            p->party.reset();
        }
    }

    std::shared_ptr<state::SettingsWriteQueue> writes = state::SettingsWriteQueue::create();
};

}  // namespace page_test
