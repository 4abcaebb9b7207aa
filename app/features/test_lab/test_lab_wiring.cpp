// The test lab on the run's providers, and its routes.
#include "base/clock.h"
#include "base/qt_scheduler.h"
#include "features/test_lab/test_lab_deps.h"
#include "features/test_lab/test_lab_page.h"
#include "features/test_lab/test_scenario_page.h"
#include "net/nakama_client_provider.h"
#include "core/world_metrics.h"
#include "router.h"
#include "state/auth_providers.h"
#include "state/character_repository.h"
#include "state/zone_session_provider.h"
#include "ui/navigator.h"
#include "ui/provider_container.h"
#include "ui/router.h"
#include "virnak_app.h"

namespace test_lab {

QHash<QString, std::int64_t>& lastScenarioRunAt() {
    static QHash<QString, std::int64_t> runs;
    return runs;
}

QSet<QString>& labCreatedBots() {
    static QSet<QString> ids;
    return ids;
}

const ui::Provider<std::shared_ptr<TestLabDeps>> testLabDepsProvider([](ui::Ref& ref) {
    static base::SystemClock clock;
    static base::QtScheduler scheduler;
    auto deps = std::make_shared<TestLabDeps>();
    deps->clock = &clock;
    deps->scheduler = &scheduler;
    deps->zone = ref.read(app::zoneSessionProvider);
    deps->developerTools = ref.read(app::deploymentSettingsProvider).developerTools;
    const std::shared_ptr<state::AuthController> auth = ref.read(state::authControllerProvider);
    const std::shared_ptr<nakama::NakamaClient> client = ref.read(app::nakamaClientProvider);
    deps->characterRepository = [auth, client]() -> std::shared_ptr<const state::CharacterRepository> {
        const auto session = auth->session();
        if (!session) return nullptr;
        return std::make_shared<state::CharacterRepository>(*client, *session, clock,
                                                            [](std::int64_t xp) { return core::lvFromXp(xp); });
    };
    const std::shared_ptr<ui::Router> router = ref.read(app::routerProvider);
    deps->go = [router](const QString& location) { router->go(location); };
    return deps;
});

namespace {

std::shared_ptr<TestLabDeps> runDeps() {
    ui::Navigator* navigator = app::rootNavigatorKey.currentState();
    app::VirnakApp* root = navigator ? app::VirnakApp::of(navigator) : nullptr;
    return root ? root->container().read(testLabDepsProvider) : nullptr;
}

}  // namespace

void registerTestLabScreens() {
    app::registerScreen(QStringLiteral("TestLabPage"), [](const ui::RouteMatch&) -> QWidget* {
        auto deps = runDeps();
        if (!deps) return nullptr;
        if (!deps->developerTools) return developerToolsOffPage(deps->go);
        return new TestLabPage(deps);
    });
    for (const TestScenarioMeta& meta : testScenarios()) {
        const QString screen = app::scenarioScreen(meta.id);
        app::registerScreen(screen, [](const ui::RouteMatch& m) -> QWidget* {
            auto deps = runDeps();
            if (!deps) return nullptr;
            if (!deps->developerTools) return developerToolsOffPage(deps->go);
            return buildScenarioPage(m.param("scenario"), m.param("characterId"), deps);
        });
    }
}

}  // namespace test_lab
