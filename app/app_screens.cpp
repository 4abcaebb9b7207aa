#include "app_screens.h"

#include "features/dm/social_entry.h"
#include "features/game/game_screens.h"
#include "features/test_lab/test_lab_deps.h"

namespace app {

void registerAppScreens() {
    game::registerGameScreens();
    test_lab::registerTestLabScreens();
    // What a notification opens: a conversation, a board post or the board.
    core::NotificationRouter& notifications = core::NotificationRouter::instance();
    notifications.setTargets(social_entry::withNotificationOpeners(notifications.targets()));
}

}  // namespace app
