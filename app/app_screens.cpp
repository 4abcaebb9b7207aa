#include "app_screens.h"

#include "features/game/game_screens.h"

namespace app {

void registerAppScreens() { game::registerGameScreens(); }

}  // namespace app
