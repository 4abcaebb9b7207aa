// The "[mem] " report of the game object: where the process's memory goes, by image cache.
#include "game2d/image_cache.h"
#include "services/memory_probe.h"
#include "ui/pixmap_cache.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/actor_animation_set.h"

namespace game {

namespace {

// Shifting by 20 divides by 1048576 and drops the remainder, so 1572864 bytes are reported as 1MB
// and everything below one megabyte as 0MB.
qint64 mb(qint64 bytes) { return bytes >> 20; }
QString mbText(qint64 bytes) { return QString::number(mb(bytes)) + QStringLiteral("MB"); }

// The numeric order matters: debugMemoryReport uses these values as indexes into its four-element
// arrays and prints the groups by the same fixed indexes.
enum class ImageKind { actor, decor, tile, other };

// Matches substrings anywhere in the key, and the first group that matches wins. "decor/tile_1"
// therefore counts as decor, because the decor test runs before the tile words. Keys without a
// known word fall into other.
ImageKind kindOfKey(const QString& key) {
    for (const char* word : {"actors/", "mob/", "cyborg/", "ai/"})
        if (key.contains(QLatin1String(word))) return ImageKind::actor;
    if (key.contains(QLatin1String("decor/"))) return ImageKind::decor;
    for (const char* word : {"tiles/", "map/", "tile"})
        if (key.contains(QLatin1String(word))) return ImageKind::tile;
    return ImageKind::other;
}

}  // namespace

QString IsoHuntGame::debugMemoryReport() const {
    // A negative reading is raised to zero, so it can't distort the line or the remainder computed
    // below.
    const qint64 rss = std::max<qint64>(0, core::currentRssBytes());
    const auto [decorBytes, decorCount] = IsoHuntWorld::debugDecorCacheBytes();
    const qint64 mapAtlas = IsoHuntWorld::debugTiledAtlasBytes();
    const auto [actorPageBytes, actorPages] = ActorAnimationSet::debugAtlasPageBytes();
    const auto [npcPageBytes, npcPages] = NpcAnimationSet::debugNpcPageBytes();

    qint64 kindBytes[4] = {0, 0, 0, 0};
    int kindCount[4] = {0, 0, 0, 0};
    for (const QString& key : images_.keys()) {
        const auto image = images_.fromCache(key);
        // A key whose image is not available adds neither bytes nor count.
        if (!image) continue;
        const int k = int(kindOfKey(key));
        kindBytes[k] += image->sizeInBytes();
        ++kindCount[k];
    }
    const qint64 gameBytes = kindBytes[0] + kindBytes[1] + kindBytes[2] + kindBytes[3];
    const int gameCount = kindCount[0] + kindCount[1] + kindCount[2] + kindCount[3];
    const ui::PixmapCache::Figures toolkit = ui::PixmapCache::figures();
    const qint64 toolkitBytes = toolkit.bytes;
    const qint64 actorBytes = actorPageBytes + npcPageBytes;
    // What no listed cache accounts for. With an RSS of 500MB and 320MB in the caches, 180MB
    // remain. It is an estimate and can drop below zero when the caches add up to more than the
    // RSS; the output then shows 0MB.
    const qint64 rest = rss - gameBytes - decorBytes - mapAtlas - actorBytes - toolkitBytes;

    QString line = QStringLiteral("RSS=%1 avail=n/a").arg(mbText(rss));
    line += QStringLiteral(" | decor=%1(%2)").arg(mbText(decorBytes)).arg(decorCount);
    line += QStringLiteral(" mapAtlas=%1").arg(mbText(mapAtlas));
    line += QStringLiteral(" actorAtlas=%1(%2)").arg(mbText(actorBytes)).arg(actorPages + npcPages);
    // Each arg() call fills the lowest-numbered placeholder still left, so the calls must stay in
    // the order of %1 to %10.
    line += QStringLiteral(" gameImages=%1(%2장: actor %3/%4, decor %5/%6, tile %7/%8, other %9/%10)")
                .arg(mbText(gameBytes))
                .arg(gameCount)
                .arg(mbText(kindBytes[0]))
                .arg(kindCount[0])
                .arg(mbText(kindBytes[1]))
                .arg(kindCount[1])
                .arg(mbText(kindBytes[2]))
                .arg(kindCount[2])
                .arg(mbText(kindBytes[3]))
                .arg(kindCount[3]);
    line += QStringLiteral(" toolkitImages=%1/%2장(live %3)").arg(mbText(toolkitBytes)).arg(toolkit.count).arg(toolkit.live);
    line += QStringLiteral(" | native+etc≈%1").arg(mbText(rest < 1 ? 0 : rest));
    // The callbacks are optional: each is tested before it is called, and an unset one reads as
    // off.
    line += QStringLiteral(" | stt=%1 tts=%2")
                .arg(speechRecognizerLoaded && speechRecognizerLoaded() ? QStringLiteral("on") : QStringLiteral("off"))
                .arg(speechSynthesizerLoaded && speechSynthesizerLoaded() ? QStringLiteral("on") : QStringLiteral("off"));
    return line;
}

}  // namespace game
