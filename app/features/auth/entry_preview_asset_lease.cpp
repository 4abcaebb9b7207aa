/*
 * Counts the running preview scenes in one process-wide state and frees their atlas pages some
 * time after the last one ends. Each scene pairs one acquire() with one release(); the release
 * that leaves the count at zero starts a timer, which checks the state again before it clears
 * anything.
 */
#include "features/auth/entry_preview_asset_lease.h"

#include <algorithm>
#include <vector>

#include "base/clock.h"
#include "ui/motion.h"
#include "world/iso_hunt_world.h"
#include "world/render/actor_animation_set.h"

namespace entry {

namespace {

struct LeaseState {
    int count = 0;
    // Raised at every scene start, so that a release timer can tell that a scene came and went.
    int generation = 0;
};

LeaseState& state() {
    static LeaseState s;
    return s;
}

void clearUnusedPages() {
    std::vector<QString> live;
    // Without a hook the list stays empty, so no page counts as in use and all of them are
    // cleared.
    if (const auto& hook = game::IsoHuntWorld::liveSheetKeysHook()) live = hook();
    for (const QString& page : EntryPreviewAssetLease::atlasPages())
        if (std::find(live.begin(), live.end(), page) == live.end()) game::ActorAnimationSet::clearAtlasPage(page);
}

}  // namespace

const std::array<QString, 7>& EntryPreviewAssetLease::atlasPages() {
    static const std::array<QString, 7> pages = {
        QStringLiteral("pc/female_vector/female_vector.png"), QStringLiteral("pc/male_vector/male_vector.png"),
        QStringLiteral("pc/female_chrome/female_chrome.png"), QStringLiteral("pc/male_chrome/male_chrome.png"),
        QStringLiteral("pc/male_quantum/male_quantum.png"),   QStringLiteral("mob/skitter/skitter.png"),
        QStringLiteral("mob/scrap/scrap.png"),
    };
    return pages;
}

int EntryPreviewAssetLease::count() { return state().count; }

void EntryPreviewAssetLease::acquire() {
    ++state().count;
    ++state().generation;
}

void EntryPreviewAssetLease::release() {
    LeaseState& s = state();
    if (s.count > 0) --s.count;
    if (s.count != 0) return;
    // The count alone is not enough: if a scene starts and ends within the delay, it is zero again
    // when the first timer fires. With generation 5 captured and 6 found, that timer does nothing,
    // and the second scene's own timer clears the pages after a full delay.
    const int generation = s.generation;
    ui::Motion::scheduler().singleShot(kReleaseDelayMs, [generation] {
        if (state().count == 0 && state().generation == generation) clearUnusedPages();
    });
}

void EntryPreviewAssetLease::resetForTesting() {
    state().count = 0;
    ++state().generation;  // a pending release finds a newer generation and does nothing
}

}  // namespace entry
