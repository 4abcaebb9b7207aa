#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "base/clock.h"
#include "ui/provider.h"

namespace core {
class LocalPrefs;
}
namespace state {
class CharacterRepository;
}
namespace zone {
class ZoneSessionController;
}

namespace test_lab {

/// What the test lab and its scenario pages reach outside themselves.
struct TestLabDeps {
    base::Clock* clock = nullptr;
    base::Scheduler* scheduler = nullptr;
    std::shared_ptr<zone::ZoneSessionController> zone;
    /// The character repository of the signed-in session, none while signed out.
    std::function<std::shared_ptr<const state::CharacterRepository>()> characterRepository;
    std::function<void(const QString& location)> go;
    /// The application's local preferences, which remember the bots the lab made across runs.
    core::LocalPrefs* prefs = nullptr;
    /// Whether the deployment turns the developer screens on (off by default).
    bool developerTools = false;
    bool rasterView = false;
};

extern const ui::Provider<std::shared_ptr<TestLabDeps>> testLabDepsProvider;

/// When each scenario's page last opened in this run, by scenario id (never stored).
QHash<QString, std::int64_t>& lastScenarioRunAt();

/// Registers the test lab and its scenario pages with the router.
void registerTestLabScreens();

}  // namespace test_lab
