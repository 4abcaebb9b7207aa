#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

namespace game {
class IsoHuntGame;
}

namespace hud {

/// The auto-attack settings sheet: the roam radius (read once when it opens, 0..10 m) and the
/// automatic potions with the HP potion's threshold (followed live). Completes when it closes.
QCoro::Task<> showAutoAttackSettingsSheet(QWidget* context, game::IsoHuntGame& game);

}  // namespace hud
