#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

namespace game {
class IsoHuntGame;
}

namespace hud {

/// The destination sheet: the safe zone and the hunting sub-zones of the main map; a tap walks the
/// player there by the grid pathfinder and closes the sheet. Completes when it closes.
QCoro::Task<> showDestinationSheet(QWidget* context, game::IsoHuntGame& game);

}  // namespace hud
