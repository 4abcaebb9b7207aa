// Actor and town-character atlases: one TexturePacker (libGDX text) atlas per sheet with its pages,
// 128 x 128 frames packed trimmed, one region per pose and direction told apart by frame index.
#include <QPainter>
#include <array>
#include <cmath>

#include "actor_art.h"
#include "frame_packing.h"
#include "jobs.h"
#include "output.h"
#include "paint_util.h"
#include "palette_quantizer.h"
#include "rng.h"

namespace assetgen {
namespace {

// Builds texture sheets for the player, mob and NPC figures. addActorJobs queues one job per
// sheet, and nothing is painted until that job runs. A job fills in an ActorLook, and
// writeActorSheet or writeNpcSheet turns it into a list of regions plus a callback that paints the
// frame of a given index. writeSheet drives the rest: it paints, trims, packs and writes the pages
// and the atlas text. The frame index ties it together, since regions, trimmed frames, sizes and
// packed rectangles are parallel lists that must keep the same order.
constexpr int kFrame = 128;
constexpr int kMaxPageSide = 2048;
// A clear pixel around each trimmed frame and one between frames: smooth scaling samples a pixel
// beyond a frame's edge, which must be clear.
constexpr int kFrameMargin = 1;
constexpr int kFrameGap = 1;

// The position in the list gives the angle: index times 22.5 degrees, clockwise from east, so
// index 4 is S at 90. Reordering the names would label frames with the wrong direction.
constexpr std::array<const char*, 16> kDir16 = {"E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW",
                                                "W", "WNW", "NW", "NNW", "N", "NNE", "NE", "ENE"};
constexpr std::array<const char*, 8> kDir8 = {"E", "SE", "S", "SW", "W", "NW", "N", "NE"};

struct Row {
    Pose pose;
    const char* prefix;
    int frames;
};
// Poses that play once divide by frames - 1 in writeActorSheet, so attack, hit and death need at
// least two frames. The rows add up to 29 frames per direction, or 464 for the 16 directions of a
// sheet.
constexpr std::array<Row, 6> kRows = {{{Pose::Idle, "idle", 4},
                                       {Pose::Walk, "walk", 6},
                                       {Pose::Attack, "attack", 5},
                                       {Pose::Hit, "hit", 3},
                                       {Pose::Death, "death", 5},
                                       {Pose::Run, "run", 6}}};

// Attack frames are painted this much larger (a lunge); the atlas's display-scale line brings them
// back to the size of the other poses on screen.
constexpr double kAttackScale = 1.15;

struct Region {
    QByteArray name;
    int index;
};

// libGDX atlas text counts a trimmed frame's y offset up from the bottom of the frame.
QByteArray regionText(const Region& r, QPoint xy, const TrimmedFrame& trimmed) {
    const QSize size = trimmed.pixels.size();
    // Image rows count down from the top, so the space below the trimmed part is what remains of
    // the 128 rows. A part 90 pixels high that starts at row 20 gives 128 - 20 - 90 = 18.
    const int offsetFromBottom = kFrame - trimmed.offset.y() - size.height();
    const QByteArray frame = QByteArray::number(kFrame);
    return r.name + "\n  rotate: false\n  xy: " + QByteArray::number(xy.x()) + ", " + QByteArray::number(xy.y()) +
           "\n  size: " + QByteArray::number(size.width()) + ", " + QByteArray::number(size.height()) +
           "\n  orig: " + frame + ", " + frame + "\n  offset: " + QByteArray::number(trimmed.offset.x()) + ", " +
           QByteArray::number(offsetFromBottom) + "\n  index: " + QByteArray::number(r.index) + "\n";
}

// Paints each frame, trims it to its visible pixels, packs the trimmed frames onto pages of at most
// 2048 x 2048 and writes the pages as 8-bit palette images with the atlas text. Trimming and the
// palette keep a decoded sheet small: most of a frame is clear, and a sheet has few colours. Pages
// are named after the sheet: x.png, x2.png, ...
void writeSheet(Output& out, const QString& folder, const QString& name, const std::vector<Region>& regions,
                const std::function<void(QPainter&, std::size_t)>& paintFrame,
                const QByteArray& headerExtra) {
    // Both lists get one entry per region, in region order, so that packed.rects[i] below belongs
    // to regions[i].
    std::vector<TrimmedFrame> frames;
    std::vector<QSize> sizes;
    frames.reserve(regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i) {
        QImage frame = blankImage(kFrame, kFrame);
        {
            // The inner block ends the painter before trimFrame reads the image.
            QPainter p(&frame);
            // Set before paintFrame changes the transform, so the clip stays on the frame's edges
            // even when an attack frame is scaled up.
            p.setClipRect(0, 0, kFrame, kFrame);
            paintFrame(p, i);
        }
        frames.push_back(trimFrame(frame, kFrameMargin));
        sizes.push_back(frames.back().pixels.size());
    }
    // Packing needs the trimmed sizes of all frames, so every frame is painted and held in memory
    // before the first page is made.
    const PackedPages packed = packShelves(sizes, QSize(kMaxPageSide, kMaxPageSide), kFrameGap);
    QByteArray atlas;
    for (std::size_t page = 0; page < packed.pageSizes.size(); ++page) {
        QImage image = blankImage(packed.pageSizes[page].width(), packed.pageSizes[page].height());
        const QString file = name + (page == 0 ? QString() : QString::number(page + 1)) + QStringLiteral(".png");
        // A blank line separates pages in the atlas text. Each region already ends with a newline,
        // so one more in front of a later page makes that line.
        atlas += (page == 0 ? "" : "\n") + file.toUtf8() + "\nsize: " + QByteArray::number(image.width()) + ", " +
                 QByteArray::number(image.height()) + "\nformat: RGBA8888\nfilter: Linear, Linear\nrepeat: none\n";
        // The extra header lines go into the first page's header only, even when the sheet has
        // several pages.
        if (page == 0) atlas += headerExtra;
        QPainter p(&image);
        // Copies the pixels with their alpha as they are, instead of blending them with what the
        // page holds.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // A region belongs to the page whose header precedes it in the text, so each page goes
            // through all frames and takes only its own.
            if (packed.rects[i].page != static_cast<int>(page)) continue;
            p.drawImage(packed.rects[i].position, frames[i].pixels);
            atlas += regionText(regions[i], packed.rects[i].position, frames[i]);
        }
        // The painter must let go of the image before it is converted and written.
        p.end();
        out.writeAssetPng(QStringLiteral("assets/%1/%2/%3").arg(folder, name, file), toPaletteImage(image));
    }
    out.writeAsset(QStringLiteral("assets/%1/%2/%2.atlas").arg(folder, name), atlas);
}

void writeActorSheet(Output& out, const QString& folder, const QString& name, const ActorLook& look) {
    // What the paint callback needs to know about a frame. Slots are pushed together with regions,
    // so specs[i] describes regions[i].
    struct Slot {
        Pose pose;
        // Index into kDir16, not degrees.
        int direction;
        double t;
    };
    std::vector<Region> regions;
    std::vector<Slot> specs;
    for (const Row& row : kRows) {
        for (int d = 0; d < 16; ++d) {
            for (int f = 0; f < row.frames; ++f) {
                // The frame index restarts at 0 for each pose and direction, as the name already
                // holds those two.
                regions.push_back({QByteArray(row.prefix) + "_" + kDir16[static_cast<std::size_t>(d)], f});
                // Idle, walk and run repeat, so t stops short of 1, which would show the first
                // frame twice: four idle frames give 0, 0.25, 0.5 and 0.75. The other poses play
                // once and must reach their end: three hit frames give 0, 0.5 and 1.
                const double t = row.pose == Pose::Idle || row.pose == Pose::Walk || row.pose == Pose::Run
                                     ? static_cast<double>(f) / row.frames
                                     : static_cast<double>(f) / (row.frames - 1);
                specs.push_back({row.pose, d, t});
            }
        }
    }
    // Written from the same constant that enlarges the frames below, so the painted size and the
    // scale in the atlas can't drift apart.
    const QByteArray scales = "virnak.actionScale.attack: " + QByteArray::number(kAttackScale) + "\n";
    writeSheet(
        out, folder, name, regions,
        [&](QPainter& p, std::size_t i) {
            const Slot& slot = specs[i];
            if (slot.pose == Pose::Attack) {
                // Scales about the ground point, so the feet stay on the anchor while the figure
                // grows. A point 50 pixels above it, at y 58.8, moves to 108.8 - 57.5 = 51.3.
                p.translate(64, 108.8);
                p.scale(kAttackScale, kAttackScale);
                p.translate(-64, -108.8);
            }
            drawActor(p, look, {slot.pose, slot.direction * 22.5, slot.t});
        },
        scales);
}

// NPCs get idle frames only, four for each of eight directions, which makes 32 regions and needs
// no extra header.
void writeNpcSheet(Output& out, const QString& id, const ActorLook& look) {
    std::vector<Region> regions;
    for (int d = 0; d < 8; ++d) {
        for (int f = 0; f < 4; ++f)
            regions.push_back({QByteArray("idle_") + kDir8[static_cast<std::size_t>(d)], f});
    }
    writeSheet(
        out, QStringLiteral("npc"), id, regions,
        [&](QPainter& p, std::size_t i) {
            // Undoes the nested loops above, so both 4s must match their frame count. Frame 13 is
            // direction 3, SW at 135 degrees, and frame 1 of it, with t = 0.25.
            drawActor(p, look,
                      {Pose::Idle, static_cast<double>(i / 4) * 45.0, static_cast<double>(i % 4) / 4.0});
        },
        QByteArray());
}

// One row of the mob table. The name becomes the folder and file name of the sheet.
struct MobSpec {
    const char* name;
    BodyPlan plan;
    // Colours are written as 0xRRGGBB. Their alpha byte is zero, but QColor::fromRgb ignores it
    // and gives an opaque colour.
    QRgb body;
    QRgb accent;
    double size;
};

// Each sheet its own plan, colours and size, so that kinds tell apart at a glance.
constexpr MobSpec kMobs[] = {
    {"crusher", BodyPlan::Tank, 0x8a5a3c, 0xffb040, 1.0},
    {"pulse", BodyPlan::Drone, 0x3c78c8, 0x60e0ff, 0.9},
    {"skitter", BodyPlan::Spider, 0x4a6a3a, 0xa0ff60, 0.9},
    {"recon", BodyPlan::Drone, 0x707a86, 0xff5050, 0.8},
    {"swarm", BodyPlan::Drone, 0xc8a028, 0xffff80, 0.7},
    {"bastion", BodyPlan::Mech, 0x5a6470, 0x40a0ff, 1.0},
    {"sentinel", BodyPlan::Mech, 0x3a3f4a, 0xff3030, 1.3},
    {"stalker", BodyPlan::Beast, 0x3a3a48, 0xb060ff, 1.0},
    {"glitch", BodyPlan::Blob, 0x9040c0, 0x40ffd0, 1.0},
    {"scrap", BodyPlan::Spider, 0x7a6a5a, 0xffa040, 1.0},
    {"daemon", BodyPlan::Beast, 0x8a2020, 0xff8040, 1.1},
    {"overlord", BodyPlan::Mech, 0x4a1a5a, 0xffd040, 1.35},
    {"morak", BodyPlan::Beast, 0x5a4a2a, 0xd0c080, 1.2},
    {"zorak", BodyPlan::Blob, 0x2a6a5a, 0xff60a0, 1.2},
    {"rook", BodyPlan::Tank, 0x4a5a6a, 0xe0e0e0, 1.1},
    {"riot", BodyPlan::Mech, 0x2a3a8a, 0xffe040, 1.0},
    {"xbot", BodyPlan::Mech, 0xd0d0d8, 0x2080ff, 0.9},
    {"mira", BodyPlan::Drone, 0xe080c0, 0xffffff, 0.9},
    {"inferno", BodyPlan::Blob, 0xd04010, 0xffd030, 1.1},
    {"bibot", BodyPlan::Drone, 0x60b060, 0xd0ff60, 0.8},
    {"chassis", BodyPlan::Tank, 0x6a7a4a, 0xc0ff80, 0.9},
    {"verdant", BodyPlan::Blob, 0x40a040, 0xe0ff90, 0.9},
    {"titan", BodyPlan::Mech, 0x7a6a4a, 0xff8020, 1.4},
    {"mecha", BodyPlan::Mech, 0xa04040, 0xffe0a0, 1.15},
    {"riff", BodyPlan::Drone, 0x8040a0, 0x40ffa0, 0.85},
    {"cleaver", BodyPlan::Beast, 0x6a6a70, 0xff4040, 1.0},
    {"dummy", BodyPlan::Blob, 0xc0a070, 0x806040, 0.95},
    {"raider", BodyPlan::Spider, 0x7a3a2a, 0xffc060, 1.0},
    {"reaper", BodyPlan::Beast, 0x202028, 0x60ff60, 1.15},
    {"husk", BodyPlan::Spider, 0x6a6050, 0xd0d0a0, 1.1},
    {"siphon", BodyPlan::Spider, 0x305a7a, 0x80e0ff, 0.95},
    {"yaku", BodyPlan::Beast, 0x8a7a5a, 0xffffff, 1.05},
    {"bulwark", BodyPlan::Tank, 0x3a4a3a, 0xa0a0ff, 1.25},
    {"slag", BodyPlan::Blob, 0x5a3a2a, 0xff6020, 1.15},
    {"hazard", BodyPlan::Drone, 0xd0c020, 0x202020, 0.9},
    {"azure", BodyPlan::Spider, 0x2050c0, 0x80c0ff, 0.9},
    {"piston", BodyPlan::Mech, 0x808890, 0xff9030, 0.95},
    {"ivory", BodyPlan::Spider, 0xe0dcc8, 0xa08060, 0.95},
    {"slim", BodyPlan::Blob, 0x60d0b0, 0xffffff, 0.8},
    {"warden", BodyPlan::Tank, 0x2a2a5a, 0x40ffff, 1.2},
};

// One row of the NPC table. It has no plan, size or skin, so these keep the defaults of ActorLook:
// a humanoid of size 1.0.
struct NpcSpec {
    const char* id;
    QRgb body;
    QRgb accent;
    QRgb hair;
    bool longHair;
    bool weapon;
};

constexpr NpcSpec kNpcs[] = {
    {"oskel", 0x3c8c5a, 0xe0ffe0, 0x303030, false, false},
    {"jackie", 0xc03030, 0xffd040, 0x402010, true, false},
    {"pete", 0xf0f0f0, 0xf0a020, 0x806040, false, false},
    {"vangar", 0x6a4a2a, 0xc0a060, 0x202020, false, true},
    {"swat", 0x203060, 0x60a0ff, 0x101010, false, true},
    {"astra", 0xe8e0f8, 0xa060ff, 0xe0d0a0, true, false},
};

}  // namespace

// Queues the sheets without painting them. The jobs hold a reference to out, so it must live until
// the last one has run.
void addActorJobs(Jobs& jobs, Output& out) {
    // The position is the set number that playerLook takes, so the order must match it: female
    // with set 2 gives female_quantum.
    static const std::array<const char*, 5> kSets = {"", "_vector", "_quantum", "_chrome", "_geminian"};
    for (int set = 0; set < 5; ++set) {
        for (const bool female : {false, true}) {
            const QString name = QLatin1String(female ? "female" : "male") +
                                 QLatin1String(kSets[static_cast<std::size_t>(set)]);
            // The loop variables are captured by value because they are gone by the time the job
            // runs.
            jobs.push_back([&out, name, female, set] {
                writeActorSheet(out, QStringLiteral("pc"), name, playerLook(female, set));
            });
        }
    }
    for (const MobSpec& mob : kMobs) {
        // Capturing the row by reference works because kMobs has static storage and outlives the
        // loop.
        jobs.push_back([&out, &mob] {
            ActorLook look;
            look.plan = mob.plan;
            look.body = QColor::fromRgb(mob.body);
            look.accent = QColor::fromRgb(mob.accent);
            look.size = mob.size;
            writeActorSheet(out, QStringLiteral("mob"), QLatin1String(mob.name), look);
        });
    }
    for (const NpcSpec& npc : kNpcs) {
        jobs.push_back([&out, &npc] {
            ActorLook look;
            look.body = QColor::fromRgb(npc.body);
            look.accent = QColor::fromRgb(npc.accent);
            look.hair = QColor::fromRgb(npc.hair);
            look.longHair = npc.longHair;
            look.weapon = npc.weapon;
            writeNpcSheet(out, QLatin1String(npc.id), look);
        });
    }
}

}  // namespace assetgen
