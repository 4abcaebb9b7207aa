#pragma once

#include "ui/navigator.h"

namespace app {

/// Plays the open sound when a route comes over another one and the close sound when one is popped;
/// the very first route and removals make no sound.
class SoundNavigatorObserver final : public ui::NavigatorObserver {
public:
    void didPush(const ui::Route& route, const ui::Route* previous) override;
    void didPop(const ui::Route& route, const ui::Route* previous) override;
};

}  // namespace app
