#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "ui/navigator.h"
#include "ui/provider.h"
#include "ui/router.h"

namespace app {

/// The root navigator's key: code outside the screen tree finds a context for dialogs, pages and
/// sheets through it.
extern ui::NavigatorKey rootNavigatorKey;

/// The one router, created on first use and kept for the whole run. Its refresh counter goes up on
/// every change of the sign-in state, which runs the guard again for the current location.
extern const ui::Provider<std::shared_ptr<ui::Router>> routerProvider;

/// True for a location whose screen runs a game in a zone: "/play/:id" and
/// "/test/:scenario/:characterId".
bool holdsGame(const QString& location);

/// The screen shown for a scenario word of "/test/:scenario/:characterId".
QString scenarioScreen(const QString& scenario);

/// Builds a routed screen that another part of the client provides; none falls back to the placeholder.
using ScreenBuilder = std::function<QWidget*(const ui::RouteMatch&)>;
/// Gives the screen of that name its builder (start-up registers every screen once); until a screen
/// has one, its route shows a placeholder page naming it.
void registerScreen(const QString& name, ScreenBuilder build);
/// The registered screen of that name, or a placeholder page naming it and its location.
QWidget* buildScreen(const QString& name, const ui::RouteMatch& m);

}  // namespace app
