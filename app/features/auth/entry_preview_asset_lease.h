#pragma once

#include <QString>
#include <array>

namespace entry {

/// The count of running entry preview scenes and the release of the actor pages they load. The pages
/// go 450 ms after the last scene ended, unless a scene started meanwhile, and never while the live
/// game world still draws them, so that moving between entry screens keeps them loaded.
class EntryPreviewAssetLease {
public:
    /// The atlas pages the scene loads, in the order they are released.
    static const std::array<QString, 7>& atlasPages();
    static constexpr int kReleaseDelayMs = 450;

    /// Running scenes (never below 0).
    static int count();
    /// Counts one more running scene.
    static void acquire();
    /// Counts one scene less; when none is left, clears the pages after the delay (on the scheduler
    /// of ui::Motion) unless a scene started meanwhile or the live world uses them.
    static void release();
    /// Forgets the count and cancels a pending release (tests only).
    static void resetForTesting();
};

}  // namespace entry
