// The game page on the run's providers: the controllers, the repositories of the signed-in session,
// and the widgets and sheets of the other parts of the client that the page hosts. A part that
// brings a widget over the game view or a sheet opened from the game plugs it in here.
#include "base/clock.h"
#include "base/qt_scheduler.h"
#include "features/game/game_page.h"
#include "features/game/game_page_deps.h"
#include "features/game/hud/game_hud_overlay.h"
#include "features/game/hud/potion_sheets.h"
#include "features/game/map/fullscreen_map.h"
#include "features/game/overlays/dungeon_read_only_overlay.h"
#include "features/game/render/iso_hunt_game.h"
#include "features/game/sheets/gear_sheet.h"
#include "features/game/sheets/lv_up_stat_choice.h"
#include "features/game/sheets/trade_overlay.h"
#include "features/game/overlays/hp_vignette.h"
#include "features/group_chat/chat_dialogs.h"
#include "features/group_chat/group_chat_entry.h"
#include "features/version/staging_notices.h"
#include "features/version/version_gate_provider.h"
#include "core/world_metrics.h"
#include "net/nakama_client_provider.h"
#include "router.h"
#include "state/character_repository.h"
#include "state/control_settings_repository.h"
#include "state/expedition_repository.h"
#include "state/auth_providers.h"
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
    sheets.fullMap = [](QWidget* context, IsoHuntGame& game) { return game_map::showFullscreenMap(context, game); };
    sheets.reportReason = [](QWidget* context) -> QCoro::Task<std::optional<QString>> {
        app::VirnakApp* root = app::VirnakApp::of(context);
        ui::Navigator* navigator = ui::Navigator::of(context);
        if (!root || !navigator) co_return std::nullopt;
        co_return co_await group_chat::showReportReasonSheet(*navigator, root->lang());
    };
    return sheets;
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
        return new hud::GameHudOverlay(game, lang, std::move(actions), nullptr, parent);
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
    // The repositories of the session of the moment (none while signed out).
    const std::shared_ptr<nakama::NakamaClient> client = ref.read(app::nakamaClientProvider);
    const std::shared_ptr<state::SettingsWriteQueue> writes = ref.read(app::settingsWriteQueueProvider);
    deps->characterRepository = [auth, client]() -> std::shared_ptr<const state::CharacterRepository> {
        const auto session = auth->session();
        if (!session) return nullptr;
        return std::make_shared<state::CharacterRepository>(*client, *session, clock,
                                                            [](std::int64_t xp) { return core::lvFromXp(xp); });
    };
    deps->expeditionRepository = [auth, client]() -> std::shared_ptr<const state::ExpeditionRepository> {
        const auto session = auth->session();
        if (!session) return nullptr;
        return std::make_shared<state::ExpeditionRepository>(*client, *session, clock);
    };
    deps->controlSettingsRepository =
        [auth, client, writes](const QString& characterId) -> std::shared_ptr<const state::ControlSettingsRepository> {
        const auto session = auth->session();
        if (!session) return nullptr;
        return std::make_shared<state::ControlSettingsRepository>(*client, *session, clock, characterId, writes);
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
    deps->overlays = hostedOverlays();
    deps->sheets = sheetOpeners();
    return deps;
});

QWidget* buildGamePage(const QString& characterId) {
    ui::Navigator* navigator = app::rootNavigatorKey.currentState();
    app::VirnakApp* root = navigator ? app::VirnakApp::of(navigator) : nullptr;
    if (!root) return nullptr;
    return new GamePage(characterId, root->container().read(gamePageDepsProvider), root->lang());
}

}  // namespace game
