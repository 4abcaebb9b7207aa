// Entity sync, sheet resolution and visual separation of the world.
// Placeholder bodies so that the world links; the sync part replaces them.
#include "features/game/render/iso_hunt_world.h"

namespace game {

void IsoHuntWorld::updateTree(double dt) { game2d::Component::updateTree(dt); }

// The result is a set that is already completed, so callers get an animation without waiting. The
// key pairs archetype and boss flag, so a boss and a normal mob of one archetype are cached apart;
// a miss gives the shared fallback.
PendingAnimationSetPtr IsoHuntWorld::resolveMobAnim(ArchetypeKind archetype, bool boss) {
    if (const auto* cached = mobAnims.get(MobAnimKey{archetype, boss})) return PendingAnimationSet::completed(*cached);
    return PendingAnimationSet::completed(_fallbackMobAnim);
}

PendingAnimationSetPtr IsoHuntWorld::resolvePcAnim(int appearanceCode) {
    if (const auto* cached = pcAnims.get(appearanceCode)) return PendingAnimationSet::completed(*cached);
    return PendingAnimationSet::completed(_fallbackPcAnim);
}

// The map lookup returns a pointer to the stored pointer, hence the extra dereference. An unknown
// session gives null, so callers must check.
RemotePlayerComponent* IsoHuntWorld::remotePcById(std::uint64_t sessionId) const {
    const auto* found = remotePcs.get(sessionId);
    return found ? *found : nullptr;
}

MobComponent* IsoHuntWorld::mobById(int mobId) const {
    const auto* found = mobs.get(mobId);
    return found ? *found : nullptr;
}

RemotePlayerComponent* IsoHuntWorld::remotePcAt(QPointF) const { return nullptr; }
TownNpcComponent* IsoHuntWorld::npcAt(QPointF) const { return nullptr; }
void IsoHuntWorld::setRemotePcSelected(std::uint64_t, bool) {}

// The result has one entry for each position, in step by index, and each offset is zero.
std::vector<QPointF> IsoHuntWorld::computeSeparationOffsets(const std::vector<QPointF>& positions,
                                                            const std::vector<std::int64_t>&, double) {
    return std::vector<QPointF>(positions.size(), QPointF(0, 0));
}

// Returns a reference to one function-local static, so a value written through it is seen by every
// later caller and by all worlds. It starts at 40.
double& IsoHuntWorld::activeSepSpacingPx() {
    static double spacing = 40.0;
    return spacing;
}

void IsoHuntWorld::_syncWorldEntities() {}
std::vector<MobAnimKey> IsoHuntWorld::_mobKeysInUse() const { return {}; }
std::vector<int> IsoHuntWorld::_pcCodesInUse() const { return {}; }

}  // namespace game
