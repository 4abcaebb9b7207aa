/*
 * Answers whether HUD animations are off by asking ui::Motion each time.
 */
#include "features/game/hud/design/hud_motion.h"

#include "ui/motion.h"

namespace hud {

bool HudMotion::disabled() { return ui::Motion::reduced(); }

}  // namespace hud
