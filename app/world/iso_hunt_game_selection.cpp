// The remote player the player picked on the map or in a list.
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"

namespace game {

void IsoHuntGame::selectRemotePc(std::int64_t sid, const QString& name) {
    if (const auto& previous = selectedPc.value(); previous && previous->sid != sid)
        isoWorld_->setRemotePcSelected(std::uint64_t(previous->sid), false);
    selectedPc.setValue(SelectedRemotePc{sid, name});
    isoWorld_->setRemotePcSelected(std::uint64_t(sid), true);
}

void IsoHuntGame::clearSelectedPc() {
    if (const auto& previous = selectedPc.value()) isoWorld_->setRemotePcSelected(std::uint64_t(previous->sid), false);
    selectedPc.setValue(std::nullopt);
}

}  // namespace game
