#pragma once

namespace app {

/// Gives the router the screens of every part of the client, and the notification router what a
/// notification opens (once, at start-up).
void registerAppScreens();

}  // namespace app
