#pragma once

#include "protocol/welcome.h"

namespace game {

/// Copies the tuning values of a zone welcome into the process-wide values of the world, the
/// experience curve, the stat choice and the chat bubbles. Each value keeps its earlier setting when
/// its token is absent or fails its condition (most must be above 0; spacing and the potion bonus may
/// be 0).
void applyWelcomeTuning(const zone::ZoneTuning& tuning);

}  // namespace game
