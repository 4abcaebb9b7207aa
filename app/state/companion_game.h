#pragma once

#include "base/value_notifier.h"

namespace game {
class IsoHuntGame;
}

namespace app {

/// The running game as the companion sees it (microphone, narration), or none; the game page sets it
/// while its game runs and clears it before the game goes.
inline base::ValueNotifier<game::IsoHuntGame*>& companionGameNotifier() {
    static base::ValueNotifier<game::IsoHuntGame*> notifier{nullptr};
    return notifier;
}

}  // namespace app
