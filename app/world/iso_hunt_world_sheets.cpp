// Budgets of the world's two sheet caches: the periodic eviction pass and the release under
// memory pressure.
#include <algorithm>
#include <functional>

#include "base/heap_tuning.h"
#include "base/log.h"
#include "game2d/image_cache.h"
#include "game2d/palette_image.h"
#include "ui/pixmap_cache.h"
#include "world/iso_hunt_world.h"
#include "world/render/sheet_eviction.h"

namespace game {

namespace {

template <typename Key>
struct CacheRefs {
    OrderedTable<Key, ActorAnimationSet::Ptr>& anims;
    QHash<Key, std::int64_t>& lastUsed;
    const QHash<Key, PendingAnimationSetPtr>& loads;
    int& evicted;
    Key protectedKey;
    std::int64_t budget;
    /// Makes the components that still draw a released sheet (all far from the view) let go of it.
    std::function<void(const Key&)> park;
};

// Candidates for release: neither protected, nor loading, nor without a sheet key, nor wanted.
template <typename Key>
std::vector<EvictionCandidate<Key>> idleSheets(const CacheRefs<Key>& cache, const std::vector<Key>& inUse) {
    std::vector<EvictionCandidate<Key>> out;
    for (const auto& [key, sheet] : cache.anims) {
        if (key == cache.protectedKey || cache.loads.contains(key)) continue;
        if (!sheet || !sheet->imageSource) continue;
        if (std::find(inUse.begin(), inUse.end(), key) != inUse.end()) continue;
        std::optional<std::int64_t> used;
        if (auto it = cache.lastUsed.constFind(key); it != cache.lastUsed.constEnd()) used = *it;
        out.push_back({key, used, ActorAnimationSet::atlasPageBytesForKey(*sheet->imageSource)});
    }
    return out;
}

}  // namespace

template <typename Key>
static void evictPass(IsoHuntWorld& world, CacheRefs<Key> cache, const std::vector<Key>& inUse, bool force,
                      const std::function<void(const QString&, int)>& logRelease) {
    if (cache.anims.size() <= 1) return;
    const std::int64_t now = world.nowUs();
    const std::vector<Key> victims = evictionVictims(idleSheets(cache, inUse), cache.budget, now, force);
    for (const Key& key : victims) {
        const ActorAnimationSet::Ptr* found = cache.anims.get(key);
        const ActorAnimationSet::Ptr sheet = found ? *found : nullptr;
        if (cache.park) cache.park(key);
        cache.anims.remove(key);
        cache.lastUsed.remove(key);
        const QString sheetKey = sheet && sheet->imageSource ? *sheet->imageSource : QString();
        const std::vector<QString> live = world._liveSheetKeys();
        // Another cached sheet or the local player still draws from this atlas: keep its images.
        if (std::find(live.begin(), live.end(), sheetKey) == live.end()) {
            if (world.deps().gameImages) world.deps().gameImages->clear(sheetKey);
            ActorAnimationSet::clearAtlasPage(sheetKey);
            ++cache.evicted;
            logRelease(sheetKey, int(cache.anims.size()));
        }
    }
}

void IsoHuntWorld::_evictUnusedPcAnims(bool force) {
    evictPass<int>(*this,
                   {pcAnims, pcAnimLastUsed, pcAnimLoads, pcSheetsEvicted, 0, kPcAnimBudgetBytes,
                    [this](const int& code) { _parkPcSheets(code); }},
                   _pcCodesInUse(), force, [this](const QString& key, int left) {
                       base::logLine(QStringLiteral("pc-lru"),
                                     QStringLiteral("sheet 해제 %1 (남은 PC 캐시 %2, 누적 %3)")
                                         .arg(key)
                                         .arg(left)
                                         .arg(pcSheetsEvicted));
                   });
}

void IsoHuntWorld::_evictUnusedMobAnims(bool force) {
    evictPass<MobAnimKey>(*this,
                          {mobAnims, mobAnimLastUsed, mobAnimLoads, mobSheetsEvicted,
                           MobAnimKey{ArchetypeKind::crusher, false}, kMobAnimBudgetBytes,
                           [this](const MobAnimKey& key) { _parkMobSheets(key); }},
                          _mobKeysInUse(), force, [this](const QString& key, int left) {
                              base::logLine(QStringLiteral("mob-lru"),
                                            QStringLiteral("sheet 해제 %1 (남은 캐시 %2종, 누적 evict %3)")
                                                .arg(key)
                                                .arg(left)
                                                .arg(mobSheetsEvicted));
                          });
}

void IsoHuntWorld::_evictIdleSheets() {
    _evictUnusedMobAnims();
    _evictUnusedPcAnims();
    _releaseOrphanPages();
    // Full-colour copies of frames no longer drawn scaled go as well.
    game2d::releaseIdlePaletteExpansions();
    // Images the screens before play cached (the roster's frames) and no screen holds any more.
    ui::PixmapCache::releaseUnused();
    // Released pages go back with their mappings; the atlas texts, frame tables and other small blocks
    // freed since the last pass leave free pages inside the heap.
    base::returnFreePagesToSystem();
}

void IsoHuntWorld::_releaseOrphanPages() {
    QStringList held;
    for (const QString& sheet : _liveSheetKeys())
        if (!sheet.isEmpty()) held += ActorAnimationSet::pageKeysForSource(sheet);
    for (const QString& page : ActorAnimationSet::atlasPageImages().keys())
        if (!held.contains(page)) ActorAnimationSet::atlasPageImages().clear(page);
}

void IsoHuntWorld::emergencyReleaseSprites() {
    _evictUnusedMobAnims(true);
    _evictUnusedPcAnims(true);
    _releaseOrphanPages();
    base::returnFreePagesToSystem();
}

std::vector<QString> IsoHuntWorld::_liveSheetKeys() const {
    std::vector<QString> keys;
    for (const auto& [key, sheet] : mobAnims) keys.push_back(sheet && sheet->imageSource ? *sheet->imageSource : QString());
    for (const auto& [key, sheet] : pcAnims) keys.push_back(sheet && sheet->imageSource ? *sheet->imageSource : QString());
    if (deps_.localPlayerSheetKey) keys.push_back(deps_.localPlayerSheetKey());
    else keys.push_back(playerLoaded_ && playerSheet_ && playerSheet_->imageSource ? *playerSheet_->imageSource
                                                                                   : QString());
    return keys;
}

}  // namespace game
