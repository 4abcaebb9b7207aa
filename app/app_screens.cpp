#include "app_screens.h"

#include "features/game/game_screens.h"
#include "features/test_lab/test_lab_deps.h"

namespace app {

void registerAppScreens() {
    game::registerGameScreens();
    test_lab::registerTestLabScreens();
}

}  // namespace app
