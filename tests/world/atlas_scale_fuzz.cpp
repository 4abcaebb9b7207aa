// Fuzz target: the display-scale lines of an actor atlas give only finite scales within the bound,
// whatever numbers they hold.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "world/render/actor_animation_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using game::ActorAnimationSet;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const auto& [state, scale] : ActorAnimationSet::parseDisplayScales(text)) {
        (void)state;
        if (!std::isfinite(scale) || scale < 1.0 / ActorAnimationSet::kMaxDisplayScale ||
            scale > ActorAnimationSet::kMaxDisplayScale)
            std::abort();
    }
    return 0;
}
