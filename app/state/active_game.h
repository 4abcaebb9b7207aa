#pragma once

#include "base/value_notifier.h"

namespace app {

/// The live game world as the shell sees it: something that can drop its sprite sheets at once.
class ActiveGame {
public:
    virtual ~ActiveGame() = default;
    virtual void emergencyReleaseSprites() = 0;
};

/// Names the live game world, or none; the game sets it while a world is running.
inline base::ValueNotifier<ActiveGame*>& activeGameNotifier() {
    static base::ValueNotifier<ActiveGame*> notifier{nullptr};
    return notifier;
}

}  // namespace app
