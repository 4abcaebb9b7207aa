/*
 * Defines the launch options provider, which yields default-constructed options unless overridden.
 */
#include "providers.h"

namespace app {

const ui::Provider<LaunchArgs> launchArgsProvider([](ui::Ref&) { return LaunchArgs{}; });

}  // namespace app
