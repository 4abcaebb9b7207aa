/*
 * Connects route names to the code that builds their screens, and answers two questions about
 * locations and scenario words. Builders are registered by name in one shared table, which
 * buildScreen searches when a route opens.
 */
#include "shell/navigation.h"

#include <array>
#include <map>

#include "ui/placeholder_page.h"

namespace app {

ui::NavigatorKey rootNavigatorKey;

namespace {

// A local static exists from its first use, so registering does not depend on the initialisation
// order of globals.
std::map<QString, ScreenBuilder>& screenBuilders() {
    static std::map<QString, ScreenBuilder> builders;
    return builders;
}

struct Scenario {
    const char* word;
    const char* screen;
};
constexpr std::array<Scenario, 5> kScenarios{{
    {"manual-wasd", "ManualWasdScenarioPage"},
    {"auto-hunt", "AutoHuntScenarioPage"},
    {"boss-test", "BossTestScenarioPage"},
    {"death-cycle", "DeathCycleScenarioPage"},
    {"stress-test", "StressTestScenarioPage"},
}};

}  // namespace

// Registering a name again replaces its builder.
void registerScreen(const QString& name, ScreenBuilder build) { screenBuilders()[name] = std::move(build); }

QWidget* buildScreen(const QString& name, const ui::RouteMatch& m) {
    const auto& builders = screenBuilders();
    // A builder that returns null also ends at the placeholder.
    if (auto it = builders.find(name); it != builders.end())
        if (QWidget* page = it->second(m)) return page;
    return new PlaceholderPage(name, m.location);
}

bool holdsGame(const QString& location) {
    // Empty parts are skipped, so "/play/7" and "/play/7/" both count two parts and hold a game,
    // while "/play" does not.
    const QStringList parts = location.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.value(0) == QLatin1String("play")) return parts.size() == 2;
    return parts.value(0) == QLatin1String("test") && parts.size() == 3;
}

QString scenarioScreen(const QString& scenario) {
    for (const auto& s : kScenarios)
        if (scenario == QLatin1String(s.word)) return QString::fromLatin1(s.screen);
    return QStringLiteral("TestLabPage");
}

}  // namespace app
