// The test lab on the run's providers, and its routes.
#include "base/clock.h"
#include "base/qt_scheduler.h"
#include "features/auth/entry_context.h"
#include "features/test_lab/test_lab_deps.h"
#include "features/test_lab/test_lab_page.h"
#include "features/test_lab/test_scenario_page.h"
#include "net/nakama_client_provider.h"
#include "shell/navigation.h"
#include "shell/virnak_app.h"
#include "state/account_providers.h"
#include "state/zone_session_provider.h"
#include "ui/navigator.h"
#include "ui/provider_container.h"
#include "ui/router.h"

namespace test_lab {

QHash<QString, std::int64_t>& lastScenarioRunAt() {
    // One map for the whole process, created on first use. It belongs to no page or container, so
    // the times survive closing the lab and are gone after a restart.
    static QHash<QString, std::int64_t> runs;
    return runs;
}

const ui::Provider<std::shared_ptr<TestLabDeps>> testLabDepsProvider([](ui::Ref& ref) {
    // TestLabDeps holds plain pointers to these two, so they are static and outlive any deps
    // object.
    static base::SystemClock clock;
    static base::QtScheduler scheduler;
    auto deps = std::make_shared<TestLabDeps>();
    deps->clock = &clock;
    deps->scheduler = &scheduler;
    deps->zone = ref.read(app::zoneSessionProvider);
    deps->developerTools = ref.read(app::deploymentSettingsProvider).developerTools;
    // The character repository of the session of the moment (none while signed out), read at each use.
    ui::ProviderContainer* container = &ref.container();
    // Holds a plain pointer, so the container must outlive the deps. The zone, settings, router
    // and prefs are instead read once, when the deps are made.
    deps->characterRepository = [container] { return container->read(state::characterRepositoryProvider); };
    const std::shared_ptr<ui::Router> router = ref.read(app::routerProvider);
    // The shared pointer in the capture keeps the router alive as long as the callback.
    deps->go = [router](const QString& location) { router->go(location); };
    deps->prefs = ref.read(entry::localPrefsProvider);
    return deps;
});

namespace {

// Finds the container through the running app's root navigator, and gives null while there is no
// navigator or no app above it.
std::shared_ptr<TestLabDeps> runDeps() {
    ui::Navigator* navigator = app::rootNavigatorKey.currentState();
    app::VirnakApp* root = navigator ? app::VirnakApp::of(navigator) : nullptr;
    return root ? root->container().read(testLabDepsProvider) : nullptr;
}

}  // namespace

void registerTestLabScreens() {
    app::registerScreen(QStringLiteral("TestLabPage"), [](const ui::RouteMatch&) -> QWidget* {
        // The deps are looked up each time a page is built, not on registration, so screens can be
        // registered before the app is up.
        auto deps = runDeps();
        if (!deps) return nullptr;
        if (!deps->developerTools) return developerToolsOffPage(deps->go);
        return new TestLabPage(deps);
    });
    for (const TestScenarioMeta& meta : testScenarios()) {
        const QString screen = app::scenarioScreen(meta.id);
        // Nothing of meta is captured: the scenario comes from the route match, so the same
        // builder serves each screen, and an unknown id yields null. The developer switch is
        // tested here too, since a route can be opened without passing through the lab page.
        app::registerScreen(screen, [](const ui::RouteMatch& m) -> QWidget* {
            auto deps = runDeps();
            if (!deps) return nullptr;
            if (!deps->developerTools) return developerToolsOffPage(deps->go);
            return buildScenarioPage(m.param("scenario"), m.param("characterId"), deps);
        });
    }
}

}  // namespace test_lab
