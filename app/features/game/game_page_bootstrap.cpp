// The game page's start: the steps after the first frame, the bootstrap up to the end of the
// connection attempt, the control settings and the pending expedition.
#include <QLabel>

#include "base/log.h"
#include "features/game/auto_combat_restore.h"
#include "features/game/game_page.h"
#include "features/game/game_page_texts.h"
#include "features/game/hud/voice_ui_registry.h"
#include "features/game/quick_slot_migration.h"
#include "game2d/view/game_view.h"
#include "state/character_repository.h"
#include "state/control_settings_repository.h"
#include "state/expedition_repository.h"
#include "state/party_controller.h"
#include "state/zone_session_controller.h"
#include "ui/frame.h"
#include "world/iso_hunt_game.h"

namespace game {

namespace {

/// Runs one save of a repository to its end without the caller waiting; the repository is kept alive
/// for as long as the save runs.
template <typename Repo, typename... Args, typename... Given>
void startSave(std::shared_ptr<const Repo> repo, QCoro::Task<> (Repo::*save)(Args...) const, Given... given) {
    // The lambda captures nothing and takes everything as parameters, because parameters are kept
    // in the coroutine's own frame while captures would vanish with the temporary lambda at the
    // first suspension.
    [](std::shared_ptr<const Repo> r, QCoro::Task<> (Repo::*s)(Args...) const, Given... g) -> QCoro::Task<> {
        co_await ((*r).*s)(std::move(g)...);
    }(std::move(repo), save, std::move(given)...);
}

}  // namespace

// bootstrap runs up to its first suspension and then returns here, so the watchdog and the refresh
// timer start while the entry is usually still under way. They also start when the entry has
// already failed.
void GamePage::startStep() {
    const base::LifetimeGuard guard = lifetime_.guard();
    bootstrap();
    if (!guard) return;
    // The keyboard goes to the game when its view is built (buildView): it does not exist yet here.
    startConnectionWatchdog();
    // Asks for a fresh login every 300000 ms, which is five minutes, for as long as the page holds
    // the timer.
    authRefreshTimer_.startPeriodic(scheduler(), kAuthRefreshMs, [this] {
        if (deps_->ensureFresh) deps_->ensureFresh();
    });
    if (deps_->showStagingToast) deps_->showStagingToast(this);
}

// Goes from ticket to game, settings, view and connection in that order, and ends early with a
// status text where a step fails. After each co_await the guard is tested before any member is
// touched, since the page may have been destroyed during the wait.
QCoro::Task<> GamePage::bootstrap() {
    const base::LifetimeGuard guard = lifetime_.guard();
    const l10n::Lang lang = lang_;
    // Held as a local so that the repository stays alive while the request below is suspended.
    std::shared_ptr<const state::CharacterRepository> characters =
        deps_->characterRepository ? deps_->characterRepository() : nullptr;
    if (!characters) {
        statusText_ = game_page_texts::kNoSession.in(lang);
        showEnteringFailure();
        co_return;
    }
    const nakama::Result<state::CharacterEnterTicket> entered = co_await characters->enter(id_);
    if (!guard) co_return;
    if (!entered) {
        statusText_ = game_page_texts::failedToEnter(lang, entered.failure().text());
        showEnteringFailure();
        co_return;
    }
    const state::CharacterEnterTicket ticket = entered.value();
    // Reached only once the server has granted the ticket. It runs beside the rest and is not
    // awaited, so a slow claim does not delay the entry.
    maybeSettleExpedition();

    std::unique_ptr<IsoHuntGame> game = makeGame(ticket.character);
    game->awaitingFirstProg = true;
    setHooks(*game);
    // Without progression the title starts at level 1, so a character named Ann reads "Ann (Lv
    // 1)".
    const int level = game->lastProg ? game->lastProg->level : 1;
    game->pcTitle.setValue(QStringLiteral("%1 (Lv %2)").arg(ticket.character.name()).arg(level));
    // The game is published with its hooks already set. From here a session change can bind to it
    // through rebuild, even while the settings below are still loading.
    game_ = std::move(game);
    if (deps_->companion.gameStarted) deps_->companion.gameStarted(*game_);

    if (auto repo = deps_->controlSettingsRepository ? deps_->controlSettingsRepository(id_) : nullptr) {
        co_await loadControlSettings(repo);
        if (!guard) co_return;
    }
    // Attached after the load, because listeners already in place would write the values just read
    // straight back to the repository.
    attachSettingListeners();

    statusText_ = game_page_texts::connectingBootstrap(lang, ticket.udpAddr);
    buildView();
    // Binds at once if the session is already connected, and otherwise brings the new status text
    // to the game.
    rebuild();

    // Subscribed before the connection attempt, so that a teleport sent right after connecting is
    // not missed.
    if (!teleportSubscription_.active()) {
        teleportSubscription_ = zone().teleportEvents().listen([this](const zone::TeleportEvent& e) {
            enterDungeon(e.mapId, e.arriveX, e.arriveY);
        });
    }

    // Without a known status the optional is empty, compares unequal to forceUpdate, and the entry
    // continues.
    const std::optional<version::VersionGateStatus> gate =
        deps_->versionGateStatus ? deps_->versionGateStatus() : std::nullopt;
    if (gate == version::VersionGateStatus::forceUpdate) {
        statusText_ = game_page_texts::kUpdateRequired.in(lang);
        rebuild();
        // Ends before connect, so a client that must update sends no connect request from here;
        // the view and the game are already built by then.
        co_return;
    }

    zone::ZoneConnectRequest request{ticket.accountId, ticket.character.id(), ticket.character.name(),
                                     ticket.nonce, ticket.udpAddr};
    // The wire value is 1 for female and 0 for any other gender.
    request.appearance = ticket.character.gender() == character::CharacterGender::female ? 1 : 0;
    // The controller outlives the page; the answer is only used while the page lives.
    const std::shared_ptr<zone::ZoneSessionController> session = deps_->zone;
    const bool connected = co_await session->connect(std::move(request));
    if (!guard) co_return;
    if (connected) {
        // The saved mode can only be settled now, because the server's own default comes with the
        // connected state.
        restoreAutoCombat();
        co_return;
    }
    // The result of connect is a plain bool, so the reason is read from the session state. Only an
    // error naming the protocol is reported as a rejected one.
    if (const auto* error = std::get_if<zone::ZoneSessionError>(&zone().stateValue());
        error && error->text.contains(QStringLiteral("proto_unsupported")) && deps_->rejectWireProtocol)
        deps_->rejectWireProtocol();
    // The page stays with the failure on its status line, shown on the entering screen that still covers
    // the world no snapshot placed, with the way back to the character list.
    statusText_ = game_page_texts::kZoneConnectFailed.in(lang);
    // statusText_ is set just above because this call copies it into the entering screen; the
    // rebuild after it carries the status to the game.
    showEnteringFailure();
    rebuild();
}

// The server default counts as on unless the connected state says otherwise. A connected state
// with autoCombatDefault false and no saved mode hands the planner an empty mode and false, and
// the game is changed only if the plan names both an action and a mode.
void GamePage::restoreAutoCombat() {
    bool serverDefault = true;
    if (const auto* connected = std::get_if<zone::ZoneSessionConnected>(&zone().stateValue()))
        serverDefault = connected->autoCombatDefault.value_or(true);
    const AutoCombatRestorePlan plan = planAutoCombatRestore(savedAutoCombatMode_, serverDefault);
    if (plan.action != AutoCombatRestoreAction::none && game_ && plan.mode) game_->setAutoCombatMode(*plan.mode);
}

// Collects what the game may ask of the zone, the party and the page. Callbacks that capture the
// page rely on the page owning the game; those that only send hold the controller instead and do
// not touch the page.
std::unique_ptr<IsoHuntGame> GamePage::makeGame(const character::Character& character) {
    const std::shared_ptr<zone::ZoneSessionController> session = deps_->zone;
    // Every callback sends through the client of the moment; without one nothing is sent.
    auto send = [session](auto fn) {
        // fn runs before this returns, which is why the callers below may capture their arguments
        // by reference. Keeping fn for later would leave those references dangling.
        if (zone::V5ZoneClient* client = session->client()) fn(*client);
    };
    IsoHuntGameOptions o;
    o.characterId = character.id();
    o.onLeaveToLobby = [this] { leaveToLobby(); };
    o.onEquip = [send](const QString& id) { send([&](auto& c) { c.sendEquip(id); }); };
    o.onUnequip = [send](const QString& id) { send([&](auto& c) { c.sendUnequip(id); }); };
    o.onUsePotion = [send](const QString& id) { send([&](auto& c) { c.sendUseItem(id); }); };
    // Does not go through send because the caller needs the result; -1 stands for no client to
    // send with.
    o.onOpenContainer = [session](const QString& id) {
        zone::V5ZoneClient* client = session->client();
        return client ? client->sendOpenBox(id) : -1;
    };
    o.onEnhance = [send](const QString& id) { send([&](auto& c) { c.sendEnhance(id); }); };
    o.onExchange = [send](const QString& id, int n) { send([&](auto& c) { c.sendExchange(id, n); }); };
    o.onQuest = [send](const QString& id, int number, const QString& text) {
        send([&](auto& c) { c.sendQuest(id, number, text); });
    };
    o.onChooseStatBatch = [session](const QList<int>& values) { session->chooseStatBatch(values); };
    o.onPartyRequest = [this](std::int64_t sid) { return onPartyRequest(sid); };
    o.onPartyAccept = [this](const zone::PartyInvite& invite) { onPartyAccept(invite); };
    o.onPartyDecline = [send](const zone::PartyInvite& invite) {
        send([&](auto& c) { c.sendPartyDecline(invite.inviterId); });
    };
    o.onPartyCancel = [send](std::int64_t sid) { send([&](auto& c) { c.sendPartyCancel(sid); }); };
    // Leaving goes to the party controller, not to the zone client, unlike the other party
    // callbacks around it.
    o.onPartyLeave = [party = deps_->party] {
        if (party) party->leaveParty();
    };
    o.onPromoteMember = [send](std::int64_t sid) { send([&](auto& c) { c.sendPartyPromote(sid); }); };
    o.onKickMember = [send](std::int64_t sid) { send([&](auto& c) { c.sendPartyKick(sid); }); };
    o.onLeadStart = [send] { send([](auto& c) { c.sendPartyLeadStart(); }); };
    o.onLeadAccept = [send](std::int64_t a, std::int64_t b) { send([&](auto& c) { c.sendPartyLeadAccept(a, b); }); };
    o.onLeadDecline = [send](std::int64_t a, std::int64_t b) {
        send([&](auto& c) { c.sendPartyLeadDecline(a, b); });
    };
    o.onLeadStop = [send] { send([](auto& c) { c.sendPartyLeadStop(); }); };
    o.onLeadRange = [send](int metres) { send([&](auto& c) { c.sendPartyLeadRange(metres); }); };

    // The first three callbacks are attack, auto combat and movement input, in the order the
    // constructor takes them. The options are moved in last, and o is not used after that.
    return std::make_unique<IsoHuntGame>(
        IsoHuntGameEnv{clock(), scheduler()}, [send] { send([](auto& c) { c.sendAttack(); }); },
        [send](bool on, int hx, int hy, int leash) { send([&](auto& c) { c.sendAuto(on, hx, hy, leash); }); },
        [send](int x, int y) { send([&](auto& c) { c.sendInput(x, y); }); }, character.gender(), character.name(),
        std::move(o));
}

// Works on the game passed in, not on game_, because bootstrap calls it before the game is
// published. The hooks are looked up from deps_ here once, so a later change to those openers does
// not reach this game.
void GamePage::setHooks(IsoHuntGame& game) {
    const std::shared_ptr<zone::ZoneSessionController> session = deps_->zone;
    auto send = [session](auto fn) {
        if (zone::V5ZoneClient* client = session->client()) fn(*client);
    };
    game.onWhoisRequest = [send](std::int64_t sid) { send([&](auto& c) { c.sendWhois(sid); }); };
    game.onTradeRequest = [send](std::int64_t sid) { send([&](auto& c) { c.sendTradeRequest(sid); }); };
    game.onTradeAccept = [send](std::int64_t sid) { send([&](auto& c) { c.sendTradeAccept(sid); }); };
    game.onTradeDecline = [send](std::int64_t sid) { send([&](auto& c) { c.sendTradeDecline(sid); }); };
    game.onTradeCancelRequest = [send](std::int64_t sid) { send([&](auto& c) { c.sendTradeCancelReq(sid); }); };
    game.onTradeSetPotion = [send](const QString& id, int n) { send([&](auto& c) { c.sendTradeSetPotion(id, n); }); };
    game.onTradeSetGear = [send](const QString& id, int n) { send([&](auto& c) { c.sendTradeSetGear(id, n); }); };
    game.onTradeClearOffer = [send] { send([](auto& c) { c.sendTradeClearOffer(); }); };
    game.onTradeReady = [send](bool ready) { send([&](auto& c) { c.sendTradeReady(ready); }); };
    game.onTradeCancel = [send] { send([](auto& c) { c.sendTradeCancel(); }); };
    game.onBlockUser = [this](const QString& accountId, const QString& name) { blockUser(accountId, name); };
    game.onReportUser = [this](const QString& accountId, const QString& name, const QString& text) {
        reportUser(accountId, name, text);
    };
    game.onInventoryResync = [send] { send([](auto& c) { c.sendInvRequest(); }); };

    const GameSheetOpeners& sheets = deps_->sheets;
    // Wraps an opener so that it runs through openExclusiveSheet. The opener is copied into the
    // hook, which outlives this function and could not keep the reference.
    auto exclusive = [this](const GameSheetOpener& opener) {
        return [this, opener] { openExclusiveSheet(opener); };
    };
    game.onOpenAutoCombat = exclusive(sheets.autoCombat);
    game.onOpenControlMenu = exclusive(sheets.controlMenu);
    game.onOpenGroupChat = exclusive(sheets.groupChat);
    game.onOpenGearSheet = exclusive(sheets.gear);
    game.onOpenPotionSheet = exclusive(sheets.potion);
    game.onOpenSoundSettings = exclusive(sheets.soundSettings);
    game.onOpenLvUpStats = exclusive(sheets.lvUpStats);
    game.onOpenFullMap = exclusive(sheets.fullMap);
    game.onOpenNpcSheet = [this, npc = sheets.npc](int npcId, int catalogId) {
        if (!npc) return;
        // The hook receives the npc id first, but the opener expects the catalog id first. Both
        // are ints, so the compiler would not notice if the two were swapped.
        openExclusiveSheet([npc, npcId, catalogId](QWidget* context, IsoHuntGame& g) {
            return npc(context, g, catalogId, npcId);
        });
    };
    // The registry is reached through static calls, so these two hooks need neither the page nor
    // the session.
    game.onCloseTopVoiceUi = [] { return hud::VoiceUiRegistry::closeTop(); };
    game.isVoiceUiOpen = [] { return hud::VoiceUiRegistry::hasOpenSheet(); };
    if (deps_->companion.narration) game.narration = deps_->companion.narration(game);
    game.speechRecognizerLoaded = deps_->companion.speechRecognizerLoaded;
    game.speechSynthesizerLoaded = deps_->companion.speechSynthesizerLoaded;
}

// Reads the stored settings one after another into the game, which must already be published. In
// most cases a missing value leaves the game's own default alone; the roam range and the potion
// settings are given explicit fallbacks.
QCoro::Task<> GamePage::loadControlSettings(std::shared_ptr<const state::ControlSettingsRepository> repo) {
    const base::LifetimeGuard guard = lifetime_.guard();
    // The raw pointer is used only after a passed guard test, while the page and the game it owns
    // are still there.
    IsoHuntGame* game = game_.get();

    const auto placement = co_await repo->loadPlacement();
    if (!guard) co_return;
    if (placement) game->controlPadPlacement.setValue(*placement);

    const auto session = co_await repo->loadAutoCombatSession();
    if (!guard) co_return;
    // Only the roam range is applied now; the mode waits for the restore after connecting, and the
    // anchor and the expedition flag are not taken over.
    game->autoCombat.setValue(game->autoCombat.value().copyWith({.huntMoveRangeM = session ? session->huntMoveRangeM : 0}));
    // Kept for restoreAutoCombat; empty means that no session was stored, which the planner has to
    // tell apart from a stored mode.
    savedAutoCombatMode_ = session ? std::optional(session->mode) : std::nullopt;

    const auto memory = co_await repo->loadAiMemory();
    if (!guard) co_return;
    if (memory) game->aiMemory.setValue(*memory);

    const auto route = co_await repo->loadPathRouteVisible();
    if (!guard) co_return;
    if (route) game->pathRouteVisible.setValue(*route);

    const auto density = co_await repo->loadPartyHudDensity();
    if (!guard) co_return;
    if (density) game->partyHudDensity.setValue(*density);

    const auto lookAhead = co_await repo->loadLookAheadStrength();
    if (!guard) co_return;
    if (lookAhead) game->lookAheadStrength.setValue(*lookAhead);

    const auto visual = co_await repo->loadAttackVisual();
    if (!guard) co_return;
    if (visual) game->attackVisual.setValue(*visual);

    const auto storedSlots = co_await repo->loadQuickSlots();
    if (!guard) co_return;
    if (storedSlots) {
        const QuickSlotRestore restored = migrateQuickSlots(*storedSlots);
        game->quickSlots().setValue(restored.list);
        // The listener that saves slot changes is not attached yet, so a list changed by the
        // migration has to be written here or it would be migrated again at the next entry.
        if (restored.save)
            startSave(repo, &state::ControlSettingsRepository::saveQuickSlots, game->quickSlots().toCsv());
    }

    const auto potion = co_await repo->loadAutoPotion();
    if (!guard) co_return;
    if (potion) {
        game->autoPotion.setValue(*potion);
    } else {
        // Nothing stored means the player has not saved potion settings for this character, so
        // health potions start enabled with a threshold of 40 percent.
        game->autoPotion.setValue(AutoPotionSettings{}.copyWith({.hpEnabled = true, .hpThresholdPct = 40}));
        const auto hintDone = co_await repo->loadAutoSetupHintDone();
        if (!guard) co_return;
        // A missing mark counts as not done, so the hint is raised unless the repository says it
        // was finished.
        if (!hintDone.value_or(false)) game->autoSetupHint.setValue(true);
    }
}

// Needs game_ and runs once its values are loaded. Each listener starts its save without waiting,
// so a slow repository does not hold up the game.
void GamePage::attachSettingListeners() {
    IsoHuntGame& g = *game_;
    // The loaded values are the starting point for comparison, so a notification that repeats one
    // of them causes no save.
    lastSavedAutoCombat_ = g.autoCombat.value();
    lastSavedAiMemory_ = g.aiMemory.value();
    // Every save reads the repository of the moment and is skipped while signed out.
    auto repo = [this]() -> std::shared_ptr<const state::ControlSettingsRepository> {
        return deps_->controlSettingsRepository ? deps_->controlSettingsRepository(id_) : nullptr;
    };
    using R = state::ControlSettingsRepository;
    auto& l = settingListeners_;
    l.push_back(g.controlPadPlacement.listen([repo](hud::ControlPadPlacement v) {
        if (auto r = repo()) startSave(r, &R::savePlacement, v);
    }));
    l.push_back(g.autoCombat.listen([this, repo](const AutoCombatSession& v) {
        if (lastSavedAutoCombat_ == v) return;
        auto r = repo();
        if (!r) return;
        // Recorded only once there is a repository to save to. If the value goes from A to B while
        // signed out, A stays recorded, and a later notification with B is still saved.
        lastSavedAutoCombat_ = v;
        startSave(r, &R::saveAutoCombatSession, v);
    }));
    l.push_back(g.aiMemory.listen([this, repo](const AiMemory& v) {
        if (lastSavedAiMemory_ == v) return;
        auto r = repo();
        if (!r) return;
        lastSavedAiMemory_ = v;
        startSave(r, &R::saveAiMemory, v);
    }));
    l.push_back(g.pathRouteVisible.listen([repo](bool v) {
        if (auto r = repo()) startSave(r, &R::savePathRouteVisible, v);
    }));
    l.push_back(g.partyHudDensity.listen([repo](hud::PartyHudDensity v) {
        if (auto r = repo()) startSave(r, &R::savePartyHudDensity, v);
    }));
    l.push_back(g.lookAheadStrength.listen([repo](int v) {
        if (auto r = repo()) startSave(r, &R::saveLookAheadStrength, v);
    }));
    l.push_back(g.attackVisual.listen([repo](bool v) {
        if (auto r = repo()) startSave(r, &R::saveAttackVisual, v);
    }));
    l.push_back(g.quickSlots().listen([this, repo](const hud::QuickSlotList&) {
        // Reads the list from the game's notifier, because the text form is produced there and not
        // by the value passed in.
        if (auto r = repo()) startSave(r, &R::saveQuickSlots, game_->quickSlots().toCsv());
    }));
    l.push_back(g.autoPotion.listen([repo](const AutoPotionSettings& v) {
        if (auto r = repo()) startSave(r, &R::saveAutoPotion, v);
    }));
    l.push_back(g.autoSetupHint.listen([repo](bool raised) {
        // Raising the hint saves nothing; lowering it stores the mark. Until it has been lowered,
        // a character without stored potion settings gets it again at the next entry.
        if (raised) return;
        if (auto r = repo()) startSave(r, &R::saveAutoSetupHintDone);
    }));
    // These last two drive the page and store nothing: a trade change and the dungeon's read-only
    // state go to their own handlers.
    l.push_back(g.trade.listen([this](const auto&) { onTradeStateChanged(); }));
    l.push_back(g.dungeonReadOnly.listen([this](bool) { onDungeonReadOnlyChanged(); }));
}

// The flag is set before the repository is looked up, so there is one attempt per page whether or
// not a repository was found.
void GamePage::maybeSettleExpedition() {
    if (expeditionSettled_) return;
    expeditionSettled_ = true;
    auto repo = deps_->expeditionRepository ? deps_->expeditionRepository() : nullptr;
    if (repo) settleExpedition(std::move(repo));
}

// repo is taken by value, so the coroutine keeps the repository alive during the claim. No report,
// no sheet to show it with, or a page that is gone each end it without a message.
QCoro::Task<> GamePage::settleExpedition(std::shared_ptr<const state::ExpeditionRepository> repo) {
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::optional<state::ExpeditionReport> report = co_await repo->claim(id_);
    if (!guard || !report || !deps_->sheets.expeditionReport) co_return;
    // Registered like the game's own sheets, so that the companion's microphone steps aside for it.
    ui::Frame::addPostFrameCallback([this, guard, report = *report] {
        // The report was copied into this callback and is copied again into the inner one, because
        // the coroutine and its local have ended by the time a frame comes.
        if (guard) trackShown([this, report] { return deps_->sheets.expeditionReport(this, report); });
    });
}

}  // namespace game
