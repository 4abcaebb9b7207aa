#pragma once

namespace app {

/// Gives the router the screens of every part of the client (once, at start-up).
void registerAppScreens();

}  // namespace app
