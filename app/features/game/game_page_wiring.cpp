// The game page on the run's providers: the controllers, the repositories of the signed-in session,
// and the widgets and sheets of the other parts of the client that the page hosts. A part that
// brings a widget over the game view or a sheet opened from the game plugs it in here.
#include <QPointer>

#include "base/clock.h"
#include "base/qt_scheduler.h"
#include "features/about/about_sheet.h"
#include "features/about/logout.h"
#include "features/ai_chat/ai_chat_sheet.h"
#include "features/auth/guest_gate.h"
#include "features/character/roster_rules.h"
#include "features/dm/social_entry.h"
#include "features/game/game_page.h"
#include "features/game/game_page_deps.h"
#include "features/game/game_page_narration.h"
#include "features/game/hud/auto_attack_settings_sheet.h"
#include "features/game/hud/companion_game_bridge.h"
#include "features/game/hud/companion_hud_link.h"
#include "features/game/hud/game_hud_overlay.h"
#include "features/game/hud/menu/control_menu_sheet.h"
#include "features/game/hud/menu/game_info_dialog.h"
#include "features/game/hud/potion_sheets.h"
#include "features/game/map/fullscreen_map.h"
#include "features/game/overlays/dungeon_read_only_overlay.h"
#include "features/game/overlays/hp_vignette.h"
#include "features/game/settings/graphics_settings_sheet.h"
#include "features/game/settings/sound_settings_sheet.h"
#include "features/game/sheets/expedition_report_sheet.h"
#include "features/game/sheets/gear_sheet.h"
#include "features/game/sheets/guide_sheet.h"
#include "features/game/sheets/leaderboard_sheet.h"
#include "features/game/sheets/lv_up_stat_choice.h"
#include "features/game/sheets/new_pc_onboarding.h"
#include "features/game/sheets/town_npc_sheet.h"
#include "features/game/sheets/trade_overlay.h"
#include "features/group_chat/chat_dialogs.h"
#include "features/group_chat/group_chat_button.h"
#include "features/group_chat/group_chat_entry.h"
#include "features/version/staging_notices.h"
#include "game_data/world_metrics.h"
#include "net/nakama_client_provider.h"
#include "net/v5_config.h"
#include "services/preferences_store.h"
#include "shell/app_services.h"
#include "shell/navigation.h"
#include "shell/virnak_app.h"
#include "state/account_providers.h"
#include "state/auth_providers.h"
#include "state/companion_game.h"
#include "state/game_server_providers.h"
#include "state/providers.h"
#include "state/social_providers.h"
#include "state/version_gate_provider.h"
#include "state/zone_session_provider.h"
#include "ui/navigator.h"
#include "ui/provider_container.h"
#include "ui/router.h"
#include "world/iso_hunt_game.h"

namespace game {

namespace {

/// The display language of the root shell holding `context`.
l10n::Lang langOf(QWidget* context) {
    app::VirnakApp* root = app::VirnakApp::of(context);
    // A widget outside a root shell gets English.
    return root ? root->lang() : l10n::Lang::En;
}

/// The companion's voice speaking a town character's greeting in that character's speaker.
sheets::GreetingVoice npcGreetingVoice() {
    // The services are looked up at each greeting, so the returned voice holds no pointer to them
    // and stays silent while there are none.
    return [](const QString& text, int speakerId) {
        if (app::AppServices* services = app::AppServices::current(); services && services->companion)
            services->companion->voice().speak(text, speakerId, true);
    };
}

/// Opens the sound settings over the navigator of `context`, on the run's audio and speech settings.
QCoro::Task<> openSoundSettings(QWidget* context) {
    app::AppServices* services = app::AppServices::current();
    ui::Navigator* navigator = ui::Navigator::of(context);
    // All three are needed: the services hold the audio, the companion holds the speech settings
    // and the navigator carries the sheet. If one is missing, the call ends quietly.
    if (!services || !services->companion || !navigator) co_return;
    game_settings::SoundSettingsSheetDeps deps{services->audio, services->companion->speech().settings(),
                                               game_settings::SoundSettingsSheet::elumaSpeaker(),
                                               core::V5Config::isStaging()};
    co_await game_settings::SoundSettingsSheet::show(*navigator, langOf(context), std::move(deps));
}

/// Opens the AI guide over the root navigator for the live game; nothing without a game or a root shell.
void openAiGuideForLiveGame() {
    // The game is looked up at the moment of the tap, so the guide isn't tied to the game that was
    // running when the chat sheet opened.
    IsoHuntGame* game = IsoHuntGame::activeNotifier().value();
    ui::Navigator* navigator = app::rootNavigatorKey.currentState();
    app::VirnakApp* root = navigator ? app::VirnakApp::of(navigator) : nullptr;
    if (!game || !root) return;
    ui::ProviderContainer& container = root->container();
    const std::shared_ptr<state::AuthController> auth = container.read(state::authControllerProvider);
    // This raw pointer stays valid while the sheet is open because the provider below fills it
    // with the address of a static clock.
    const base::Clock* clock = container.read(gamePageDepsProvider)->clock;
    companion::AiChatDeps deps;
    // The closure shares ownership of the auth controller and asks for the session at each use, so
    // a renewed session is picked up.
    deps.session = [auth] { return auth->session(); };
    deps.client = container.read(app::nakamaClientProvider).get();
    // The snapshot reads the game of the moment: the sheet may outlive the game it opened over.
    deps.snapshot = [] {
        IsoHuntGame* live = IsoHuntGame::activeNotifier().value();
        return live ? hud::aiChatContextOf(*live) : companion::AiChatContext{};
    };
    // Only the language part of the device locale is kept, so ko_KR gives "ko". It is the device's
    // language, which may differ from the one the shell displays.
    deps.localeCode = QLocale::languageToCode(container.read(app::deviceLocaleProvider).language());
    deps.nowMs = [clock] { return clock->nowMs(); };
    companion::AiChatSheet::show(*navigator, std::move(deps));
}

/// Leaving the party is told to the zone before its connection closes.
QCoro::Task<> leavePartyThenDisconnect(std::shared_ptr<social::PartyController> party,
                                       std::shared_ptr<zone::ZoneSessionController> zone) {
    // Both controllers are taken by value, so the coroutine frame keeps them alive until the
    // disconnect has ended.
    party->leaveParty();
    co_await zone->disconnect();
}

/// The control menu's log-out road: confirm, leave the party and the zone, sign out, then go to "/"
/// (the router sends the signed-out player to sign-in).
QCoro::Task<bool> logOutFromGame(QWidget* row) {
    QPointer<app::VirnakApp> root = app::VirnakApp::of(row);
    if (!root) co_return false;
    // The party, the zone and the router are fetched before the wait. The menu row and the shell
    // may be gone when it ends, and these shared pointers don't depend on them.
    const std::shared_ptr<social::PartyController> party = root->container().read(social::partyControllerProvider);
    const std::shared_ptr<zone::ZoneSessionController> zone = root->container().read(app::zoneSessionProvider);
    const std::shared_ptr<ui::Router> router = root->container().read(app::routerProvider);
    // The task is made before it is awaited: no temporary that holds the party lives in the awaiting
    // expression (the compiler destroys such temporaries twice).
    QCoro::Task<bool> asking =
        entry::confirmAndLogout(row, [party, zone] { return leavePartyThenDisconnect(party, zone); });
    const bool signedOut = co_await std::move(asking);
    // The root navigator is looked up again after the wait, and the route changes only when the
    // sign-out went through. A false answer leaves the player where they are.
    if (signedOut && app::rootNavigatorKey.currentState()) router->go(QStringLiteral("/"));
    co_return signedOut;
}

}  // namespace

// Builds the control menu's actions around the shell that holds `context`. Without a shell the
// host comes back with none of them set, so a caller has to expect empty functions.
hud::ControlMenuHost controlMenuHost(QWidget* context) {
    hud::ControlMenuHost host;
    // The actions outlive this call, so those that need the shell keep a QPointer and test it when
    // they run.
    QPointer<app::VirnakApp> root = app::VirnakApp::of(context);
    if (!root) return host;
    const std::shared_ptr<state::AuthController> auth = root->container().read(state::authControllerProvider);
    // The language is fixed when the host is built. The control menu opener builds a new host each
    // time, so a language change shows at the next opening.
    const l10n::Lang lang = root->lang();
    // Asked at each call rather than stored, so a guest who upgrades the account is no longer
    // treated as one.
    host.isGuest = [auth] { return entry::isGuestUser(auth->firebase()); };
    host.stagingLine = [lang] { return app::stagingServerLine(lang); };
    host.openAccountUpgrade = [] {
        if (ui::Navigator* navigator = app::rootNavigatorKey.currentState()) entry::AccountUpgradeSheet::show(navigator);
    };
    host.openGameInfo = [root, auth, lang] {
        // Game info and the account upgrade open over the root navigator, while the leaderboard
        // and the settings sheets use the navigator around the widget they are given.
        ui::Navigator* navigator = app::rootNavigatorKey.currentState();
        if (!navigator || !root) return;
        // The character list is read when the dialog opens, not when the host is built.
        hud::showGameInfoDialog(*navigator, lang, entry::loginEmailOr(auth->firebase(), QString()),
                                root->container().read(state::charactersProvider));
    };
    host.openLeaderboard = [root, auth, lang](QWidget* h) {
        ui::Navigator* navigator = ui::Navigator::of(h);
        if (!navigator || !root) return;
        sheets::LeaderboardSheet::show(*navigator, lang,
                                       {root->container().read(app::nakamaClientProvider), [auth] { return auth->session(); }});
    };
    host.openBoard = [](QWidget* h) { social_entry::showBoardSheet(h); };
    host.openMessages = [](QWidget* h) { social_entry::showDmListPage(h); };
    host.openBlockedUsers = [](QWidget* h) { group_chat::showBlockedListSheet(h); };
    host.openSoundSettings = [](QWidget* h) { openSoundSettings(h); };
    host.openGraphicsSettings = [lang](QWidget* h) {
        // The sheet needs a navigator and an existing graphics controller; without either the tap
        // does nothing.
        if (ui::Navigator* navigator = ui::Navigator::of(h); navigator && game_settings::GraphicsSettingsController::hasInstance())
            game_settings::GraphicsSettingsSheet::show(*navigator, lang);
    };
    host.aboutView = [auth, lang, root](std::function<void()> back) -> QWidget* {
        entry::AboutSources sources;
        // This is a plain address inside the auth controller. The closure's shared pointer keeps
        // the controller alive only as long as the closure itself exists.
        sources.firebase = &auth->firebase();
        sources.staging = core::V5Config::isStaging();
        // With the shell gone the view is still built, only without a version gate.
        if (root) sources.versionGate = root->container().read(app::versionGateProvider);
        // No parent is passed, so the caller has to place the widget and take charge of it.
        return new entry::AboutView(lang, std::move(sources), std::move(back), false);
    };
    host.logOut = [](QWidget* row) { return logOutFromGame(row); };
    return host;
}

// Opens the group chat with a way into the AI guide. The callback captures nothing and finds the
// live game when it is pressed, so it can safely do nothing if that game has ended.
QCoro::Task<> showGroupChatWithAiGuide(QWidget* context) {
    return group_chat::showGroupChatSheet(context, [] { openAiGuideForLiveGame(); });
}

namespace {

// Maps each sheet the game can ask for to a function that opens it and whose task ends with the
// sheet. The coroutine lambdas here capture nothing: a suspended one reaches captures through its
// closure object, which may be gone by then, so new ones should take what they need as parameters.
GameSheetOpeners sheetOpeners() {
    GameSheetOpeners sheets;
    sheets.potion = [](QWidget* context, IsoHuntGame& game) { return hud::showPotionSheet(context, game); };
    sheets.autoCombat = [](QWidget* context, IsoHuntGame& game) { return hud::showAutoCombatSheet(context, game); };
    sheets.controlMenu = [](QWidget* context, IsoHuntGame& game) {
        return hud::showControlMenuSheet(context, game, controlMenuHost(context));
    };
    sheets.soundSettings = [](QWidget* context, IsoHuntGame&) { return openSoundSettings(context); };
    sheets.gear = [](QWidget* context, IsoHuntGame& game) -> QCoro::Task<> {
        // Without a navigator the task finishes at once with nothing shown, and the openers below
        // that test for one do the same. The gear sheet also gets the game's speak hook for its
        // notices.
        if (ui::Navigator* navigator = ui::Navigator::of(context))
            co_await sheets::showGearPaperdollSheet(*navigator, game, langOf(context), game.narration.speak);
    };
    sheets.lvUpStats = [](QWidget* context, IsoHuntGame& game) -> QCoro::Task<> {
        if (ui::Navigator* navigator = ui::Navigator::of(context))
            co_await sheets::showLvUpStatChoiceMenu(*navigator, game, langOf(context));
    };
    sheets.groupChat = [](QWidget* context, IsoHuntGame&) { return showGroupChatWithAiGuide(context); };
    // The report is taken by value, so the coroutine owns it before it is moved into the sheet.
    sheets.expeditionReport = [](QWidget* context, state::ExpeditionReport report) -> QCoro::Task<> {
        if (ui::Navigator* navigator = ui::Navigator::of(context))
            co_await sheets::showExpeditionReportSheet(*navigator, langOf(context), std::move(report));
    };
    sheets.fullMap = [](QWidget* context, IsoHuntGame& game) { return game_map::showFullscreenMap(context, game); };
    sheets.npc = [](QWidget* context, IsoHuntGame& game, int catalogId, int npcId) -> QCoro::Task<> {
        // The greeting voice is made for this opening and looks up the companion only when there
        // is something to say.
        if (ui::Navigator* navigator = ui::Navigator::of(context))
            co_await sheets::TownNpcSheet::show(*navigator, game, catalogId, npcId, langOf(context), npcGreetingVoice());
    };
    sheets.reportReason = [](QWidget* context) -> QCoro::Task<std::optional<QString>> {
        app::VirnakApp* root = app::VirnakApp::of(context);
        ui::Navigator* navigator = ui::Navigator::of(context);
        // No reason is the answer when the sheet can't open, so the caller has to handle an empty
        // result in that case too.
        if (!root || !navigator) co_return std::nullopt;
        co_return co_await group_chat::showReportReasonSheet(*navigator, root->lang());
    };
    return sheets;
}

/// The companion's side of the page: narration, listening and the game she drives. Nothing without
/// the application's companion services (a page built outside start-up).
GamePageCompanionHooks companionHooks() {
    GamePageCompanionHooks hooks;
    app::AppServices* services = app::AppServices::current();
    if (!services || !services->companion) return hooks;
    // The hooks below share this raw pointer, so the companion services have to outlive the pages
    // that hold the hooks.
    app::CompanionServices* companion = services->companion.get();
    hooks.cancelListening = [companion] { companion->voice().cancelListening(); };
    hooks.hideNarrationBubble = [companion] { companion->bubble().hide(); };
    hooks.setUiLanguageCode = [companion](const QString& code) { companion->voice().setGameLang(code); };
    // Publishes the game's address without owning it, so gameEnding has to run before the game is
    // destroyed.
    hooks.gameStarted = [](IsoHuntGame& game) { app::companionGameNotifier().setValue(&game); };
    hooks.gameEnding = [](IsoHuntGame& game) {
        // Cleared only if it still points to this game. When game B starts before game A has
        // ended, the notifier already holds B, and A's ending leaves it alone.
        if (app::companionGameNotifier().value() == &game) app::companionGameNotifier().setValue(nullptr);
    };
    // The companion is asked for its narrated game at each event, so narration follows a change of
    // game without new wiring.
    wireNarration(hooks, companion->narration(), [companion] { return companion->narrationGame(); });
    hooks.speechRecognizerLoaded = [companion] { return companion->speech().stt().exists(); };
    hooks.speechSynthesizerLoaded = [companion] { return companion->speech().tts().loaded(); };
    return hooks;
}

}  // namespace

GameSheetOpeners hostedSheetOpeners() { return sheetOpeners(); }

// Builds the widgets laid over the game view. Each builder passes on the parent it is given, so
// Qt's parent ownership deletes the widget. The HUD closures hold the game by reference, so the
// overlay must not be used after its game is gone.
GameOverlayBuilders hostedOverlays() {
    GameOverlayBuilders overlays;
    overlays.hud = [](IsoHuntGame& game, l10n::Lang lang, QWidget* parent) {
        // The HUD's buttons open the sheets through the game's hooks, one sheet at a time.
        hud::HudHostActions actions;
        // The hook is read at the tap, so it may be set or replaced after the HUD is built; an
        // unset hook makes the button do nothing. The next two actions work the same way.
        actions.openFullMap = [&game] {
            if (game.onOpenFullMap) game.onOpenFullMap();
        };
        actions.openControlMenu = [&game] {
            if (game.onOpenControlMenu) game.onOpenControlMenu();
        };
        actions.openGearSheet = [&game] {
            if (game.onOpenGearSheet) game.onOpenGearSheet();
        };
        // The board isn't opened through a game hook, so the action keeps the parent widget and
        // checks that it still exists.
        actions.openBoard = [context = QPointer<QWidget>(parent)] {
            if (context) social_entry::showBoardSheet(context);
        };
        actions.openAutoAttackSettings = [&game, context = QPointer<QWidget>(parent)] {
            if (context) hud::showAutoAttackSettingsSheet(context, game);
        };
        // The top bar's chat button shows the unread count of the run's chat rooms; a tap asks the
        // guest gate, then opens the group chat through the game's hook.
        if (app::VirnakApp* root = app::VirnakApp::of(parent)) {
            // The tap handler captures this shared pointer as well, so the controller that the
            // button receives by reference stays alive as long as the handler does.
            std::shared_ptr<social::ChatController> chat = root->container().read(social::chatControllerProvider);
            // Set only inside a root shell; elsewhere makeChatButton stays empty and the HUD gets
            // no chat button from here.
            actions.makeChatButton = [&game, lang, chat, context = QPointer<QWidget>(parent)](int size, int iconSize) {
                return new group_chat::GroupChatButton(lang, *chat, size, iconSize, [&game, chat, context] {
                    // The widget is tested first because the guest gate needs it. A guest stops
                    // here and the game's hook isn't called.
                    if (!context || entry::blockIfGuest(context)) return;
                    if (game.onOpenGroupChat) game.onOpenGroupChat();
                });
            };
        }
        // The selected player's chat: the guest gate, then the conversation as a sheet.
        actions.blockIfGuest = [parent] { return entry::blockIfGuest(parent); };
        actions.openDirectMessage = [parent](const QString& accountId, const QString& name) {
            social_entry::showDmConversationSheet(parent, accountId, name);
        };
        actions.openGuide = [context = QPointer<QWidget>(parent), lang] {
            // A parent that has gone gives a null navigator, so one test covers both cases.
            if (ui::Navigator* navigator = context ? ui::Navigator::of(context) : nullptr)
                sheets::showHuntingGuideSheet(*navigator, lang);
        };
        // The HUD passes its own parent for this widget. The preferences are opened only when the
        // onboarding calls the function, so building the HUD doesn't wait for storage.
        actions.makeOnboarding = [&game, lang](QWidget* hudParent) -> QWidget* {
            // The onboarding keeps its done flag in the local preferences.
            return new sheets::NewPcOnboarding(
                game, false, lang,
                []() -> QCoro::Task<storage::KeyValueStore*> { co_return (co_await core::openPreferences()).store; },
                hudParent);
        };
        // The companion's voice state and narration subtitle, when the application's services exist.
        hud::CompanionHudLink* link = nullptr;
        // Without companion services the link stays null, and the overlay is told so with a null
        // pointer.
        if (app::AppServices* services = app::AppServices::current(); services && services->companion)
            link = new hud::CompanionHudLink(services->companion->voice(), services->companion->bubble());
        auto* overlay = new hud::GameHudOverlay(game, lang, std::move(actions), link ? &link->link() : nullptr, parent);
        // The link has to exist before the overlay, which takes it as an argument, so it starts
        // without a parent and gets its owner here.
        if (link) link->setParent(overlay);  // goes after the overlay's own subscriptions
        return overlay;
    };
    overlays.trade = [](IsoHuntGame& game, l10n::Lang lang, QWidget* parent) {
        return new sheets::TradeOverlay(game, lang, parent);
    };
    // The vignette takes no language, so the parameter is there only to fit the common builder
    // shape.
    overlays.hpVignette = [](IsoHuntGame& game, l10n::Lang, QWidget* parent) {
        return new game_overlays::HpVignette(game, parent);
    };
    overlays.dungeonReadOnly = [](IsoHuntGame& game, l10n::Lang lang, QWidget* parent) {
        return new game_overlays::DungeonReadOnlyOverlay(game, lang, parent);
    };
    return overlays;
}

// Assembles what a game page needs from the run's providers, so the page itself never reads a
// provider for it. Controllers are shared pointers fetched once, while values that change, such as
// the session and the repositories, are wrapped in functions that read them at each use.
const ui::Provider<std::shared_ptr<GamePageDeps>> gamePageDepsProvider([](ui::Ref& ref) {
    // Both are static, so the plain pointers stored in the deps stay valid however long a page or
    // a sheet keeps them.
    static base::SystemClock clock;
    static base::QtScheduler scheduler;
    auto deps = std::make_shared<GamePageDeps>();
    deps->clock = &clock;
    deps->scheduler = &scheduler;
    deps->zone = ref.read(app::zoneSessionProvider);
    deps->party = ref.read(social::partyControllerProvider);
    deps->chat = ref.read(social::chatControllerProvider);
    // Group messages carry the level of the newest game, none while no game exists.
    deps->chat->setPlayerLevelSource([] {
        // Looked up at each call: with a level 12 game the source gives 12, and once no game
        // exists it gives 0.
        const IsoHuntGame* game = IsoHuntGame::latestInstance();
        return game ? game->level.value() : 0;
    });

    const std::shared_ptr<state::AuthController> auth = ref.read(state::authControllerProvider);
    deps->session = [auth] { return auth->session(); };
    // The repositories of the session of the moment (none while signed out), read at each use.
    ui::ProviderContainer* container = &ref.container();
    deps->characterRepository = [container] { return container->read(state::characterRepositoryProvider); };
    deps->expeditionRepository = [container] { return container->read(state::expeditionRepositoryProvider); };
    // The provider is keyed by character id, so each character has its own settings repository.
    deps->controlSettingsRepository = [container](const QString& characterId) {
        return container->read(state::controlSettingsRepositoryProvider(characterId));
    };
    deps->ensureFresh = [auth] { return auth->ensureFresh(); };
    const std::shared_ptr<app::VersionGateNotifier> gate = ref.read(app::versionGateProvider);
    deps->versionGateStatus = [gate]() -> std::optional<version::VersionGateStatus> {
        // While the gate holds no value the page gets no status, which is different from a status
        // that says the version is fine.
        if (!gate->value()) return std::nullopt;
        return gate->value()->status;
    };
    const std::shared_ptr<version::WireProtocolRejected> rejected = ref.read(app::wireProtocolRejectedProvider);
    deps->rejectWireProtocol = [rejected] { rejected->reject(); };
    const std::shared_ptr<ui::Router> router = ref.read(app::routerProvider);
    deps->go = [router](const QString& location) { router->go(location); };
    deps->showStagingToast = [](QWidget* context) {
        if (app::VirnakApp* root = app::VirnakApp::of(context)) app::showStagingToast(ui::Navigator::of(context), root->lang());
    };
    deps->markAutoEntered = [] { character::markAutoEnterConsumed(); };
    deps->overlays = hostedOverlays();
    deps->sheets = sheetOpeners();
    // The hooks are filled while the deps are being built. The application's companion services
    // have to be in place by then, or these deps keep empty hooks even if the services appear
    // later.
    deps->companion = companionHooks();
    return deps;
});

// Makes the page for one character with the deps and language of the root shell. It returns null
// before a root shell exists, so the caller has to check, and it sets no parent, so the caller
// also takes charge of the page.
QWidget* buildGamePage(const QString& characterId) {
    ui::Navigator* navigator = app::rootNavigatorKey.currentState();
    app::VirnakApp* root = navigator ? app::VirnakApp::of(navigator) : nullptr;
    if (!root) return nullptr;
    return new GamePage(characterId, root->container().read(gamePageDepsProvider), root->lang());
}

}  // namespace game
