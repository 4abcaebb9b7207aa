#pragma once

#include "ui/navigator.h"

namespace app {

/// Plays the open sound when a route or a popup menu comes over another route and the close sound when
/// one is popped or dismissed; the very first route and removals make no sound.
class SoundNavigatorObserver final : public ui::NavigatorObserver {
public:
    void didPush(const ui::Route& route, const ui::Route* previous) override;
    void didPop(const ui::Route& route, const ui::Route* previous) override;
    void didShowPopup() override;
    void didDismissPopup() override;
};

}  // namespace app
