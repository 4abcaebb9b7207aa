// The generated stand-in assets: every file the client names, in the form its loader reads, and the
// same bytes on every run.
#include <gtest/gtest.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <map>

#include "atlas/texture_atlas.h"

namespace {

// Both folders come in as string macros from the build. Asset keys already begin with "assets/",
// so kAssetDir is the folder above that one.
const QString kAssetDir = QStringLiteral(VIRNAK_ASSET_DIR);
const QString kGeneratedDir = QStringLiteral(VIRNAK_GENERATED_DIR);

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gathers each quoted string of the manifest text without parsing the JSON, so the result does not
// depend on how the entries are nested. Being a set, it counts a path once even if the manifest
// repeats it, which the preview count below relies on.
QSet<QString> manifestKeys() {
    QSet<QString> keys;
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    auto it =
        quoted.globalMatch(QString::fromUtf8(readAll(kAssetDir + QStringLiteral("/asset_manifest.json"))));
    while (it.hasNext()) keys.insert(it.next().captured(1));
    return keys;
}

// QImageReader takes the size from the image header without decoding the pixels. A missing or
// unreadable image gives an invalid size, which equals none of the expected ones.
QSize imageSize(const QString& key) {
    return QImageReader(kAssetDir + QLatin1Char('/') + key).size();
}

// Each name is both the folder and the file stem: "crusher" stands for
// assets/mob/crusher/crusher.atlas. A name added here is checked for its presence and for its full
// set of poses.
const QStringList kMobSheets = {
    QStringLiteral("crusher"),  QStringLiteral("pulse"),   QStringLiteral("skitter"),
    QStringLiteral("recon"),    QStringLiteral("swarm"),   QStringLiteral("bastion"),
    QStringLiteral("sentinel"), QStringLiteral("stalker"), QStringLiteral("glitch"),
    QStringLiteral("scrap"),    QStringLiteral("daemon"),  QStringLiteral("overlord"),
    QStringLiteral("morak"),    QStringLiteral("zorak"),   QStringLiteral("rook"),
    QStringLiteral("riot"),     QStringLiteral("xbot"),    QStringLiteral("mira"),
    QStringLiteral("inferno"),  QStringLiteral("bibot"),   QStringLiteral("chassis"),
    QStringLiteral("verdant"),  QStringLiteral("titan"),   QStringLiteral("mecha"),
    QStringLiteral("riff"),     QStringLiteral("cleaver"), QStringLiteral("dummy"),
    QStringLiteral("raider"),   QStringLiteral("reaper"),  QStringLiteral("husk"),
    QStringLiteral("siphon"),   QStringLiteral("yaku"),    QStringLiteral("bulwark"),
    QStringLiteral("slag"),     QStringLiteral("hazard"),  QStringLiteral("azure"),
    QStringLiteral("piston"),   QStringLiteral("ivory"),   QStringLiteral("slim"),
    QStringLiteral("warden")};

// Two genders times five looks give ten sheets; the empty look gives the plain "male" and
// "female".
QStringList playerSheets() {
    QStringList sheets;
    for (const char* gender : {"male", "female"}) {
        for (const char* look : {"", "_vector", "_quantum", "_chrome", "_geminian"})
            sheets << QLatin1String(gender) + QLatin1String(look);
    }
    return sheets;
}

// The sound files of the cue table: 159 distinct paths under assets/audio/.
QStringList soundPaths() {
    QStringList paths;
    // Pads the number to two digits with zeros, so 3 becomes "03".
    const auto nn = [](int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < 10; ++i) paths << QStringLiteral("sfx/footstep/walk_%1.mp3").arg(nn(i));
    // The six default attack sounds change format halfway: 00 to 02 are mp3, 03 to 05 are ogg.
    for (int i = 0; i < 6; ++i)
        paths << QStringLiteral("sfx/weapon/pc_default/attack_%1.%2").arg(nn(i), i < 3 ? "mp3" : "ogg");
    for (int i = 0; i < 3; ++i) paths << QStringLiteral("sfx/weapon/pc_default/impact_%1.mp3").arg(nn(i));
    // Nine files for each set: three attacks, three impacts, one critical hit and two hits taken,
    // 27 in all.
    for (const char* set : {"vector", "quantum", "chrome"}) {
        for (int i = 0; i < 3; ++i) paths << QStringLiteral("sfx/weapon/%1/attack_%2.mp3").arg(set, nn(i));
        for (int i = 0; i < 3; ++i) paths << QStringLiteral("sfx/weapon/%1/impact_%2.mp3").arg(set, nn(i));
        paths << QStringLiteral("sfx/weapon/%1/crit_00.ogg").arg(set);
        for (int i = 0; i < 2; ++i) paths << QStringLiteral("sfx/pc/%1/hit_%2.mp3").arg(set, nn(i));
    }
    for (const char* gender : {"male", "female"}) {
        for (int i = 0; i < 3; ++i) paths << QStringLiteral("sfx/pc/%1/hit_%2.mp3").arg(gender, nn(i));
        for (int i = 0; i < 2; ++i) paths << QStringLiteral("sfx/pc/%1/death_%2.mp3").arg(gender, nn(i));
        paths << QStringLiteral("sfx/pc/%1/respawn.mp3").arg(gender);
    }
    for (const char* f : {"ui/click.mp3",        "ui/confirm.mp3",        "ui/cancel.mp3",
                          "ui/error.mp3",        "ui/open.mp3",           "ui/close.mp3",
                          "reward/level_up.mp3", "reward/crit_hit.ogg",   "reward/potion_drink.mp3",
                          "reward/item_get.mp3", "reward/boss_death.mp3", "reward/shield_on.mp3",
                          "skill/scatter.ogg",   "skill/flame.ogg",       "skill/overcurrent.ogg",
                          "skill/shield.ogg",    "skill/jammer.ogg",      "skill/glitch.ogg",
                          "skill/plasma.ogg",    "skill/missile.ogg",     "skill/orbital.ogg",
                          "skill/drone.ogg"}) {
        paths << QStringLiteral("sfx/") + QLatin1String(f);
    }
    for (const char* mob : {"crusher", "skitter", "scrap",  "bibot",  "pulse",    "recon",    "swarm",
                            "bastion", "stalker", "glitch", "daemon", "sentinel", "overlord", "morak",
                            "zorak",   "rook",    "riot",   "xbot",   "mira",     "inferno"}) {
        paths << QStringLiteral("sfx/mob/%1/attack_00.mp3").arg(mob)
              << QStringLiteral("sfx/mob/%1/hit_00.mp3").arg(mob)
              << QStringLiteral("sfx/mob/%1/death_00.mp3").arg(mob);
        // Every mob here has two attack sounds except recon, which has one, so the 20 mobs add 20
        // * 4 - 1 = 79 paths.
        if (QLatin1String(mob) != QLatin1String("recon"))
            paths << QStringLiteral("sfx/mob/%1/attack_01.mp3").arg(mob);
    }
    return paths;
}

// Builds the list of expected keys by hand and looks for each one twice, in the manifest and on
// disk, because a file could be written without being listed or listed without being written.
TEST(GeneratedAssets, everyNamedFileIsInTheManifestAndOnDisk) {
    const QSet<QString> keys = manifestKeys();
    QStringList expected;
    for (const char* map : {"virnak_map.tmx", "gangnam_subway_map.tmx", "gangbuk_subway_map.tmx", "busan.tmx",
                            "terrain.tsx", "blockers.tsx", "decor.tsx"}) {
        expected << QStringLiteral("assets/render/map/") + QLatin1String(map);
    }
    for (const QString& sheet : playerSheets())
        expected << QStringLiteral("assets/pc/%1/%1.atlas").arg(sheet);
    for (const QString& sheet : kMobSheets) expected << QStringLiteral("assets/mob/%1/%1.atlas").arg(sheet);
    for (const char* npc : {"oskel", "jackie", "pete", "vangar", "swat", "astra"})
        expected << QStringLiteral("assets/npc/%1/%1.atlas").arg(npc);
    for (const char* track : {"main_theme", "gangbuk", "gangseo", "practice_banpo", "character_list_screen",
                              "entrance_screen", "edit_screen"}) {
        expected << QStringLiteral("assets/background_music/%1.ogg").arg(track);
    }
    for (const QString& sound : soundPaths()) expected << QStringLiteral("assets/audio/") + sound;
    expected << QStringLiteral("assets/images/vfx/combat_particles.png")
             << QStringLiteral("assets/images/vfx/cinematic_skills.png")
             << QStringLiteral("assets/image/character_list.jpg")
             << QStringLiteral("assets/image/desktop_entry.jpg")
             << QStringLiteral("assets/image/character_preview/female/run_WSW_02.png")
             << QStringLiteral("assets/image/character_preview/male/idle_S_00.png")
             << QStringLiteral("assets/image/character_preview/male/attack_SSE_15.png");
    const QStringList sounds = soundPaths();
    // Going through a set makes a path that was entered twice lower the count. The sum is 10 + 6 +
    // 3 + 27 + 12 + 22 + 79 = 159, and it has to be changed together with soundPaths().
    EXPECT_EQ(QSet<QString>(sounds.begin(), sounds.end()).size(), 159);
    for (const QString& key : expected) {
        EXPECT_TRUE(keys.contains(key)) << key.toStdString();
        EXPECT_TRUE(QFile::exists(kAssetDir + QLatin1Char('/') + key)) << key.toStdString();
    }
    // Counts the preview images by their key prefix in the manifest; only the three samples named
    // above are also looked up on disk.
    int previews = 0;
    for (const QString& key : keys)
        previews += key.startsWith(QLatin1String("assets/image/character_preview/")) ? 1 : 0;
    EXPECT_EQ(previews, 1152);
    // The icon lies in the generated folder, not among the assets, so it is looked up apart from
    // the manifest.
    EXPECT_TRUE(QFile::exists(kGeneratedDir + QStringLiteral("/icon/virnak.ico")));
}

TEST(GeneratedAssets, imagesHaveTheirSizes) {
    EXPECT_EQ(imageSize(QStringLiteral("assets/images/vfx/combat_particles.png")), QSize(512, 768));
    EXPECT_EQ(imageSize(QStringLiteral("assets/images/vfx/cinematic_skills.png")), QSize(1536, 1024));
    EXPECT_EQ(imageSize(QStringLiteral("assets/image/character_list.jpg")), QSize(1920, 1080));
    EXPECT_EQ(imageSize(QStringLiteral("assets/image/character_preview/female/run_WSW_02.png")),
              QSize(256, 256));
    const QByteArray ico = readAll(kGeneratedDir + QStringLiteral("/icon/virnak.ico"));
    // An ICO file starts with a 6-byte header and one 16-byte entry per image, so with a single
    // image the picture data can begin at byte 22.
    ASSERT_GT(ico.size(), 22);
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end.
    EXPECT_EQ(ico.left(6), QByteArray("\0\0\1\0\1\0", 6));  // one icon image
    // The picture inside the icon is stored as PNG, recognised by the eight-byte PNG signature.
    EXPECT_EQ(ico.mid(22, 8), QByteArray("\x89PNG\r\n\x1a\n"));
}

struct AtlasPage {
    QString file;
    QSize size;
};

// The index lists keep the order of the file, and a region name that occurs several times gathers
// its indices in one list.
struct ParsedAtlas {
    std::vector<AtlasPage> pages;
    std::map<QString, std::vector<int>> frames;  // region name -> frame indices
    QStringList headerLines;
};

// A small reader of the libGDX text atlas: pages, their header fields, regions and their indices.
ParsedAtlas parseAtlas(const QString& text) {
    ParsedAtlas atlas;
    // The reader keeps two pieces of state: whether the next non-empty line names a page, and the
    // region whose fields are being read. It starts out expecting a page, so the first line may be
    // a page name without a blank line before it.
    bool expectPage = true;
    QString region;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            // A blank line ends the current page. Several in a row, or one at the end of the text,
            // change nothing more.
            expectPage = true;
            continue;
        }
        if (expectPage) {
            atlas.pages.push_back({line, {}});
            expectPage = false;
            // Forgetting the region makes the lines after a new page name count as page fields
            // again, not as fields of the last region of the page before.
            region.clear();
            continue;
        }
        // The untrimmed line is tested because indentation marks a region's fields. A line that is
        // neither indented nor holds a colon is a region name, while a page field such as "size:
        // 512,256" has the colon.
        if (!raw.startsWith(QLatin1Char(' ')) && !line.contains(QLatin1Char(':'))) {
            region = line;
            continue;
        }
        if (region.isEmpty()) {
            atlas.headerLines << line;
            // Reached only while no region is open, so a region's own "size:" line cannot
            // overwrite the page size. "size: 512,256" loses its five-character key, splits at the
            // comma and becomes QSize(512, 256).
            if (line.startsWith(QLatin1String("size:"))) {
                const QStringList wh = line.mid(5).split(QLatin1Char(','));
                atlas.pages.back().size = QSize(wh[0].trimmed().toInt(), wh[1].trimmed().toInt());
            }
        } else if (line.startsWith(QLatin1String("index:"))) {
            // Drops the six characters of "index:" and keeps the number, so "index: 3" adds 3 to
            // the region's list.
            atlas.frames[region].push_back(line.mid(6).trimmed().toInt());
        }
    }
    return atlas;
}

// Frames are packed trimmed: each region's pixels lie on its page and inside its 128 x 128 frame,
// and pages are 8-bit palette images (one byte a pixel once decoded).
TEST(GeneratedAssets, actorAtlasesHoldEveryPoseInSixteenDirections) {
    // Sixteen compass directions, clockwise from east in steps of 22.5 degrees. They are the
    // suffixes of the region names, so the spelling matters here and the order does not.
    static const QStringList kDirections = {"E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW",
                                            "W", "WNW", "NW", "NNW", "N", "NNE", "NE", "ENE"};
    QStringList sheets;
    for (const QString& s : playerSheets()) sheets << QStringLiteral("pc/") + s;
    for (const QString& s : kMobSheets) sheets << QStringLiteral("mob/") + s;
    for (const QString& sheet : sheets) {
        SCOPED_TRACE(sheet.toStdString());
        // The part after the slash: "mob/crusher" gives "crusher", and the atlas is then read from
        // assets/mob/crusher/crusher.atlas.
        const QString name = sheet.section(QLatin1Char('/'), 1);
        // The qualified call uses the parser declared in atlas/texture_atlas.h, not the small
        // reader above, so these sheets are checked through that parser's view of them.
        const atlas::AtlasResult parsed = atlas::parseAtlas(
            QString::fromUtf8(readAll(kAssetDir + QStringLiteral("/assets/%1/%2.atlas").arg(sheet, name))));
        ASSERT_TRUE(parsed) << parsed.error.toStdString();
        const atlas::AtlasData& data = *parsed.atlas;
        ASSERT_GE(data.pages.size(), 1U);
        for (std::size_t i = 0; i < data.pages.size(); ++i) {
            const atlas::AtlasPage& page = data.pages[i];
            // The first page has the bare sheet name and later ones are numbered from 2:
            // crusher.png, crusher2.png, crusher3.png.
            EXPECT_EQ(page.imagePath, name + (i == 0 ? QString() : QString::number(i + 1)) + QStringLiteral(".png"));
            QImageReader reader(kAssetDir + QStringLiteral("/assets/%1/%2").arg(sheet, page.imagePath));
            // The size written in the atlas must be the size of the image file, since region
            // bounds are given in pixels of that page.
            EXPECT_EQ(reader.size(), page.size) << page.imagePath.toStdString();
            EXPECT_EQ(reader.imageFormat(), QImage::Format_Indexed8) << page.imagePath.toStdString();
        }
        EXPECT_TRUE(data.extraValues(QStringLiteral("virnak.actionScale.attack")).contains(QStringLiteral("1.15")));
        for (const atlas::AtlasRegion& region : data.regions) {
            // Has to stop the test on failure because the next check indexes pages with this
            // number. The cast turns a negative page into a huge value, which fails here as well.
            ASSERT_LT(std::size_t(region.page), data.pages.size());
            EXPECT_TRUE(QRect(QPoint(0, 0), data.pages[std::size_t(region.page)].size).contains(region.bounds))
                << region.name.toStdString();
            EXPECT_EQ(region.originalSize, QSize(128, 128));
            EXPECT_TRUE(QRect(0, 0, 128, 128).contains(region.placementInFrame())) << region.name.toStdString();
        }
        // Six rows in sixteen directions make 96 region names for each sheet, each with at least
        // three frames.
        for (const char* row : {"idle", "walk", "attack", "hit", "death", "run"}) {
            for (const QString& direction : kDirections) {
                const QString region = QLatin1String(row) + QLatin1Char('_') + direction;
                const auto found = data.findRegions(region);
                ASSERT_GE(found.size(), 3U) << region.toStdString();
                // findRegions must return the frames in playing order, numbered 0, 1, 2 and so on
                // with no gap or repeat.
                for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i]->index, static_cast<int>(i));
            }
        }
    }
}

TEST(GeneratedAssets, townCharacterAtlasesHaveIdleFramesFacingSouth) {
    for (const char* npc : {"oskel", "jackie", "pete", "vangar", "swat", "astra"}) {
        const ParsedAtlas atlas = parseAtlas(
            QString::fromUtf8(readAll(kAssetDir + QStringLiteral("/assets/npc/%1/%1.atlas").arg(npc))));
        // Exactly one page is required, which also makes pages[0] below valid.
        ASSERT_EQ(atlas.pages.size(), 1U);
        EXPECT_EQ(imageSize(QStringLiteral("assets/npc/%1/%2").arg(npc, atlas.pages[0].file)),
                  atlas.pages[0].size);
        // Checked before the call to at(), which would throw for a missing region.
        ASSERT_TRUE(atlas.frames.count(QStringLiteral("idle_S"))) << npc;
        EXPECT_GE(atlas.frames.at(QStringLiteral("idle_S")).size(), 2U) << npc;
    }
}

// Gives -1 when the file does not open as Ogg Vorbis, which fails each "greater than" check made
// on the result. After a successful open, ov_clear also closes the file, so it must run before
// returning.
double oggSeconds(const QString& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.toLocal8Bit().constData(), &vf) != 0) return -1;
    const double seconds = ov_time_total(&vf, -1);
    ov_clear(&vf);
    return seconds;
}

// The length is in samples, and -1 stands for a file that did not open. The handle is lent by the
// caller and serves one file after another, so it is closed here but not deleted.
long mp3Samples(mpg123_handle* handle, const QString& path) {
    if (mpg123_open(handle, path.toLocal8Bit().constData()) != MPG123_OK) return -1;
    // Scanning walks through the whole file, so the length that follows is counted from its frames
    // and not estimated from the file size.
    mpg123_scan(handle);
    const off_t length = mpg123_length(handle);
    mpg123_close(handle);
    return static_cast<long>(length);
}

TEST(GeneratedAssets, soundsDecodeInTheFormatTheirNamesGive) {
    // The library is initialised before the handle is made. This one handle reads all the mp3
    // files and is deleted at the end of the test.
    mpg123_init();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    QStringList keys;
    for (const QString& sound : soundPaths()) keys << QStringLiteral("assets/audio/") + sound;
    keys << QStringLiteral("assets/background_music/main_theme.ogg")
         << QStringLiteral("assets/background_music/edit_screen.ogg");
    for (const QString& key : keys) {
        const QString path = kAssetDir + QLatin1Char('/') + key;
        // The suffix picks the decoder, so contents in another format than the name gives do not
        // pass as a sound of the expected length.
        if (key.endsWith(QLatin1String(".ogg"))) {
            EXPECT_GT(oggSeconds(path), 0.02) << key.toStdString();
        } else {
            // 441 samples last 10 ms at 44100 Hz, a floor that rules out files that hold no real
            // sound.
            EXPECT_GT(mp3Samples(handle, path), 441) << key.toStdString();
        }
    }
    EXPECT_GT(oggSeconds(kAssetDir + QStringLiteral("/assets/background_music/main_theme.ogg")), 4.0);
    mpg123_delete(handle);
}

// The build ran the generator once; a second run into a fresh folder must give the same bytes.
TEST(GeneratedAssets, aSecondRunWritesTheSameBytes) {
    // The folder and everything written to it are removed when this object goes out of scope.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QProcess generator;
    generator.start(QStringLiteral(VIRNAK_ASSETGEN),
                    {QStringLiteral("--assets"), scratch.filePath(QStringLiteral("assets")),
                     QStringLiteral("--generated"), scratch.filePath(QStringLiteral("generated")),
                     QStringLiteral("--jobs"), QStringLiteral("2")});
    // Allows 280 seconds for the whole run. The wait also returns false when the program could not
    // be started, so the exit code is read only after a finished run.
    ASSERT_TRUE(generator.waitForFinished(280000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    // Three files are compared byte for byte: the generator's own manifest, the asset manifest and
    // the source file with the walkable bitsets.
    EXPECT_EQ(readAll(scratch.filePath(QStringLiteral("generated/assetgen_manifest.txt"))),
              readAll(kGeneratedDir + QStringLiteral("/assetgen_manifest.txt")));
    EXPECT_EQ(readAll(scratch.filePath(QStringLiteral("assets/asset_manifest.json"))),
              readAll(kAssetDir + QStringLiteral("/asset_manifest.json")));
    EXPECT_EQ(readAll(scratch.filePath(QStringLiteral("generated/nav/walkable_bitsets.cpp"))),
              readAll(kGeneratedDir + QStringLiteral("/nav/walkable_bitsets.cpp")));
}

}  // namespace
