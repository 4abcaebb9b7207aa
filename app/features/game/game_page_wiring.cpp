// The game page on the run's providers: the controllers, the repositories of the signed-in session,
// and the widgets and sheets of the other parts of the client that the page hosts. A part that
// brings a widget over the game view or a sheet opened from the game plugs it in here.
#include "app_services.h"
#include "base/clock.h"
#include "base/qt_scheduler.h"
#include "features/character/roster_rules.h"
#include "features/game/game_page.h"
#include "features/game/game_page_deps.h"
#include "features/game/hud/companion_hud_link.h"
#include "features/game/hud/game_hud_overlay.h"
#include "features/game/hud/potion_sheets.h"
#include "features/game/overlays/dungeon_read_only_overlay.h"
#include "features/game/render/iso_hunt_game.h"
#include "features/game/sheets/gear_sheet.h"
#include "features/game/sheets/lv_up_stat_choice.h"
#include "features/game/sheets/town_npc_sheet.h"
#include "features/game/sheets/trade_overlay.h"
#include "features/game/overlays/hp_vignette.h"
#include "features/group_chat/chat_dialogs.h"
#include "features/group_chat/group_chat_entry.h"
#include "features/version/staging_notices.h"
#include "features/version/version_gate_provider.h"
#include "router.h"
#include "state/account_providers.h"
#include "state/auth_providers.h"
#include "state/companion_game.h"
#include "state/game_server_providers.h"
#include "state/social_providers.h"
#include "state/zone_session_provider.h"
#include "ui/navigator.h"
#include "ui/provider_container.h"
#include "ui/router.h"
#include "virnak_app.h"

namespace game {

namespace {

/// The display language of the root shell holding `context`.
l10n::Lang langOf(QWidget* context) {
    app::VirnakApp* root = app::VirnakApp::of(context);
    return root ? root->lang() : l10n::Lang::En;
}

/// The companion's voice speaking a town character's greeting in that character's speaker.
sheets::GreetingVoice npcGreetingVoice() {
    return [](const QString& text, int speakerId) {
        if (app::AppServices* services = app::AppServices::current(); services && services->companion)
            services->companion->voice().speak(text, speakerId, true);
    };
}

GameSheetOpeners sheetOpeners() {
    GameSheetOpeners sheets;
    sheets.potion = [](QWidget* context, IsoHuntGame& game) { return hud::showPotionSheet(context, game); };
    sheets.autoCombat = [](QWidget* context, IsoHuntGame& game) { return hud::showAutoCombatSheet(context, game); };
    sheets.gear = [](QWidget* context, IsoHuntGame& game) -> QCoro::Task<> {
        if (ui::Navigator* navigator = ui::Navigator::of(context))
            co_await sheets::showGearPaperdollSheet(*navigator, game, langOf(context));
    };
    sheets.lvUpStats = [](QWidget* context, IsoHuntGame& game) -> QCoro::Task<> {
        if (ui::Navigator* navigator = ui::Navigator::of(context))
            co_await sheets::showLvUpStatChoiceMenu(*navigator, game, langOf(context));
    };
    sheets.groupChat = [](QWidget* context, IsoHuntGame&) { return group_chat::showGroupChatSheet(context); };
    sheets.npc = [](QWidget* context, IsoHuntGame& game, int catalogId, int npcId) -> QCoro::Task<> {
        if (ui::Navigator* navigator = ui::Navigator::of(context))
            co_await sheets::TownNpcSheet::show(*navigator, game, catalogId, npcId, langOf(context), npcGreetingVoice());
    };
    sheets.reportReason = [](QWidget* context) -> QCoro::Task<std::optional<QString>> {
        app::VirnakApp* root = app::VirnakApp::of(context);
        ui::Navigator* navigator = ui::Navigator::of(context);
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
    app::CompanionServices* companion = services->companion.get();
    hooks.cancelListening = [companion] { companion->voice().cancelListening(); };
    hooks.hideNarrationBubble = [companion] { companion->bubble().hide(); };
    hooks.setUiLanguageCode = [companion](const QString& code) { companion->voice().setGameLang(code); };
    hooks.gameStarted = [](IsoHuntGame& game) { app::companionGameNotifier().setValue(&game); };
    hooks.gameEnding = [](IsoHuntGame& game) {
        if (app::companionGameNotifier().value() == &game) app::companionGameNotifier().setValue(nullptr);
    };
    hooks.onGameEnter = [companion](const QString& characterId, IsoHuntGame&) {
        if (companion::NarrationGame* source = companion->narrationGame())
            companion->narration().onGameEnter(characterId, *source);
    };
    hooks.onDungeonBlocked = [companion](IsoHuntGame&, int requiredLevel) {
        if (companion::NarrationGame* source = companion->narrationGame())
            companion->narration().onDungeonBlocked(*source, requiredLevel);
    };
    return hooks;
}

}  // namespace

GameOverlayBuilders hostedOverlays() {
    GameOverlayBuilders overlays;
    overlays.hud = [](IsoHuntGame& game, l10n::Lang lang, QWidget* parent) {
        // The HUD's buttons open the sheets through the game's hooks, one sheet at a time.
        hud::HudHostActions actions;
        actions.openFullMap = [&game] {
            if (game.onOpenFullMap) game.onOpenFullMap();
        };
        actions.openControlMenu = [&game] {
            if (game.onOpenControlMenu) game.onOpenControlMenu();
        };
        actions.openGearSheet = [&game] {
            if (game.onOpenGearSheet) game.onOpenGearSheet();
        };
        actions.openAutoAttackSettings = [&game] {
            if (game.onOpenAutoCombat) game.onOpenAutoCombat();
        };
        // The companion's voice state and narration subtitle, when the application's services exist.
        hud::CompanionHudLink* link = nullptr;
        if (app::AppServices* services = app::AppServices::current(); services && services->companion)
            link = new hud::CompanionHudLink(services->companion->voice(), services->companion->bubble());
        auto* overlay = new hud::GameHudOverlay(game, lang, std::move(actions), link ? &link->link() : nullptr, parent);
        if (link) link->setParent(overlay);  // goes after the overlay's own subscriptions
        return overlay;
    };
    overlays.trade = [](IsoHuntGame& game, l10n::Lang lang, QWidget* parent) {
        return new sheets::TradeOverlay(game, lang, parent);
    };
    overlays.hpVignette = [](IsoHuntGame& game, l10n::Lang, QWidget* parent) {
        return new game_overlays::HpVignette(game, parent);
    };
    overlays.dungeonReadOnly = [](IsoHuntGame& game, l10n::Lang lang, QWidget* parent) {
        return new game_overlays::DungeonReadOnlyOverlay(game, lang, parent);
    };
    return overlays;
}

const ui::Provider<std::shared_ptr<GamePageDeps>> gamePageDepsProvider([](ui::Ref& ref) {
    static base::SystemClock clock;
    static base::QtScheduler scheduler;
    auto deps = std::make_shared<GamePageDeps>();
    deps->clock = &clock;
    deps->scheduler = &scheduler;
    deps->zone = ref.read(app::zoneSessionProvider);
    deps->party = ref.read(social::partyControllerProvider);
    deps->chat = ref.read(social::chatControllerProvider);

    const std::shared_ptr<state::AuthController> auth = ref.read(state::authControllerProvider);
    deps->session = [auth] { return auth->session(); };
    // The repositories of the session of the moment (none while signed out), read at each use.
    ui::ProviderContainer* container = &ref.container();
    deps->characterRepository = [container] { return container->read(state::characterRepositoryProvider); };
    deps->expeditionRepository = [container] { return container->read(state::expeditionRepositoryProvider); };
    deps->controlSettingsRepository = [container](const QString& characterId) {
        return container->read(state::controlSettingsRepositoryProvider(characterId));
    };
    deps->ensureFresh = [auth] { return auth->ensureFresh(); };
    const std::shared_ptr<app::VersionGateNotifier> gate = ref.read(app::versionGateProvider);
    deps->versionGateStatus = [gate]() -> std::optional<version::VersionGateStatus> {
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
    deps->companion = companionHooks();
    return deps;
});

QWidget* buildGamePage(const QString& characterId) {
    ui::Navigator* navigator = app::rootNavigatorKey.currentState();
    app::VirnakApp* root = navigator ? app::VirnakApp::of(navigator) : nullptr;
    if (!root) return nullptr;
    return new GamePage(characterId, root->container().read(gamePageDepsProvider), root->lang());
}

}  // namespace game
