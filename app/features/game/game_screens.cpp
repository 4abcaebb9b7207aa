/*
 * Ties the route name "GamePage" to a builder that passes on the route's id.
 */
#include "features/game/game_screens.h"

#include "features/game/game_page.h"
#include "shell/navigation.h"

namespace game {

void registerGameScreens() {
    app::registerScreen(QStringLiteral("GamePage"), [](const ui::RouteMatch& m) { return buildGamePage(m.param("id")); });
}

}  // namespace game
