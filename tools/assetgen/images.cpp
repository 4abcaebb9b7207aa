// Character-preview frames, the entry and character-list backdrops, and the program icon.
#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <stdexcept>

#include "actor_art.h"
#include "jobs.h"
#include "output.h"
#include "paint_util.h"
#include "rng.h"

namespace assetgen {
namespace {

// Preview directions start facing down the screen and turn clockwise.
constexpr std::array<const char*, 16> kPreviewDirections = {"S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW",
                                                            "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE"};

// One animation of the preview: `name` goes into the file name and `frames` is the number of
// images drawn for each direction.
struct PreviewAction {
    const char* name;
    Pose pose;
    int frames;
};
constexpr std::array<PreviewAction, 3> kPreviewActions = {
    {{"idle", Pose::Idle, 8}, {"run", Pose::Run, 12}, {"attack", Pose::Attack, 16}}};

// Writes 16 directions of 8 + 12 + 16 frames, 576 images for one gender. Each image gets a fresh
// canvas and painter, so nothing carries over between frames.
void writePreviewFrames(Output& out, bool female) {
    const ActorLook look = playerLook(female, 0);
    const QString gender = QLatin1String(female ? "female" : "male");
    for (std::size_t d = 0; d < kPreviewDirections.size(); ++d) {
        for (const PreviewAction& action : kPreviewActions) {
            for (int f = 0; f < action.frames; ++f) {
                QImage image = blankImage(256, 256);
                QPainter p(&image);
                // Doubles the drawing units, so the 256-pixel canvas measures 128 units across for
                // `drawActor`.
                p.scale(2, 2);
                // The attack plays once and must reach its end pose, so its last frame has t = 15
                // / 15 = 1. The other actions loop: run stops at 11 / 12, because t = 1 would
                // repeat frame 0.
                const double t = action.pose == Pose::Attack ? static_cast<double>(f) / (action.frames - 1)
                                                             : static_cast<double>(f) / action.frames;
                // Angles start at 90, which points down the screen as y grows downwards, and add
                // 22.5 per direction: W, the fifth, gets 180. They are not wrapped, so SSE gets
                // 427.5.
                drawActor(p, look, {action.pose, 90.0 + 22.5 * static_cast<double>(d), t});
                p.end();
                out.writeAssetPng(
                    QStringLiteral("assets/image/character_preview/%1/%2_%3_%4.png")
                        .arg(gender, QLatin1String(action.name), QLatin1String(kPreviewDirections[d]))
                        .arg(f, 2, 10, QLatin1Char('0')),
                    image);
            }
        }
    }
}

// The buffer writes straight into `bytes`. The conversion to RGB32 drops the alpha channel, which
// JPEG cannot store.
QByteArray encodeJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        throw std::runtime_error("JPEG encoding failed");
    return bytes;
}

// Draws a row of buildings from left to right, starting just outside the picture so the left edge
// is not bare. The number of random draws depends on the sizes of the buildings, so a change to
// one call shifts everything drawn later from the same `rng`.
void skyline(QPainter& p, Rng& rng, double baseY, double maxH, QColor body, QColor window, int width) {
    for (double x = -20; x < width;) {
        const double w = rng.between(60, 160);
        const double h = rng.between(maxH * 0.3, maxH);
        p.setPen(Qt::NoPen);
        // Set again for each building, because lit windows change the brush.
        p.setBrush(body);
        p.drawRect(QRectF(x, baseY - h, w, h));
        // Window rows start 12 below the roof and stop where a 7 x 9 window would no longer stay
        // inside the walls and above the base.
        for (double wy = baseY - h + 12; wy < baseY - 10; wy += 18) {
            for (double wx = x + 8; wx < x + w - 10; wx += 16) {
                if (rng.chance(0.35)) {
                    p.setBrush(window);
                    p.drawRect(QRectF(wx, wy, 7, 9));
                }
            }
        }
        // Moves on by at least 64, the smallest width plus the smallest gap, so the loop ends.
        x += w + rng.between(4, 24);
    }
}

// A floor grid in isometric perspective, glowing towards the viewer.
void isoGrid(QPainter& p, QRectF area, QColor colour) {
    p.setPen(QPen(colour, 1));
    // Each line runs two pixels across for each pixel down, the usual isometric slope. The start
    // points reach twice the area's height past both sides so that slanted lines fill the corners:
    // for 1920 x 320 they begin at x = -640.
    for (double x = area.left() - area.height() * 2; x < area.right() + area.height() * 2; x += 64) {
        p.drawLine(QPointF(x, area.top()), QPointF(x + area.height() * 2, area.bottom()));
        p.drawLine(QPointF(x, area.top()), QPointF(x - area.height() * 2, area.bottom()));
    }
}

// A 1920 x 1080 picture over a vertical sky gradient.
template <typename Paint>
QImage backdrop(std::initializer_list<std::pair<double, QColor>> sky, Paint&& paint) {
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 1080);
    for (const auto& [at, colour] : sky) gradient.setColorAt(at, colour);
    // Covers every pixel, which is needed because a new QImage holds undefined content.
    p.fillRect(image.rect(), gradient);
    paint(p);
    return image;
}

// Painted from back to front: stars, far skyline, near skyline, floor, then a glow over
// everything. The order matters because each layer hides what lies behind it.
QImage characterListBackdrop() {
    return backdrop({{0, QColor(8, 18, 36)}, {0.6, QColor(20, 44, 70)}, {1, QColor(6, 14, 22)}},
                    [](QPainter& p) {
                        // A seed taken from a fixed name gives the picture its own random
                        // sequence, independent of other jobs.
                        Rng rng(seedOf("character_list"));
                        for (int i = 0; i < 160; ++i) {
                            p.setPen(Qt::NoPen);
                            p.setBrush(QColor(200, 230, 255, static_cast<int>(rng.between(60, 200))));
                            p.drawEllipse(QPointF(rng.between(0, 1920), rng.between(0, 500)), 1.2, 1.2);
                        }
                        // The far row stands on y = 700 and may rise to 280; the near one stands
                        // on 760 and rises to 460 at most, so the far roofs show above it.
                        skyline(p, rng, 700, 420, QColor(14, 28, 44), QColor(88, 200, 240, 120), 1920);
                        skyline(p, rng, 760, 300, QColor(10, 20, 32), QColor(255, 210, 120, 140), 1920);
                        p.fillRect(QRectF(0, 760, 1920, 320), QColor(6, 14, 22));
                        isoGrid(p, QRectF(0, 760, 1920, 320), QColor(88, 230, 255, 50));
                        QRadialGradient glow(QPointF(960, 820), 600);
                        glow.setColorAt(0, QColor(88, 217, 246, 70));
                        glow.setColorAt(1, QColor(88, 217, 246, 0));
                        // Past its radius of 600 the gradient keeps its last, fully clear colour,
                        // so filling the whole picture tints only the circle.
                        p.fillRect(QRect(0, 0, 1920, 1080), glow);
                    });
}

QImage entryBackdrop() {
    return backdrop({{0, QColor(30, 20, 60)},
                     {0.45, QColor(170, 80, 110)},
                     {0.62, QColor(240, 150, 90)},
                     {1, QColor(20, 16, 30)}},
                    [](QPainter& p) {
                        p.setPen(Qt::NoPen);
                        p.setBrush(QColor(255, 220, 150, 200));
                        p.drawEllipse(QPointF(1320, 600), 90, 90);
                        // The ridge is closed along y = 700. Its waves add up to at most 110
                        // around 560, so it stays between 450 and 670 and never crosses that base.
                        QPolygonF hills;
                        hills << QPointF(0, 700);
                        for (int x = 0; x <= 1920; x += 120)
                            hills << QPointF(x, 560 + 70 * std::sin(x * 0.004) + 40 * std::sin(x * 0.011));
                        hills << QPointF(1920, 700);
                        p.setBrush(QColor(60, 40, 80));
                        p.drawPolygon(hills);
                        Rng rng(seedOf("desktop_entry"));
                        skyline(p, rng, 760, 260, QColor(36, 26, 50), QColor(255, 200, 120, 160), 1920);
                        p.fillRect(QRectF(0, 760, 1920, 320), QColor(24, 18, 34));
                        isoGrid(p, QRectF(0, 760, 1920, 320), QColor(255, 160, 120, 40));
                        // The stage of the live preview scene: a lit isometric platform.
                        p.setBrush(QColor(70, 60, 96));
                        p.setPen(QPen(QColor(140, 230, 255, 160), 2));
                        p.drawPolygon(diamond(QPointF(560, 700), 800, 400));
                    });
}

QImage programIcon() {
    QImage image = blankImage(256, 256);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 256, 256);
    bg.setColorAt(0, QColor(20, 60, 90));
    bg.setColorAt(1, QColor(8, 20, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    QPolygonF hex;
    // The extra 30 degrees turn the hexagon so that corners point straight up and down. Its radius
    // of 92 plus half the pen stays inside the rounded square.
    for (int i = 0; i < 6; ++i)
        hex << QPointF(128, 128) +
                   QPointF(std::cos(i * M_PI / 3 + M_PI / 6), std::sin(i * M_PI / 3 + M_PI / 6)) * 92;
    p.setPen(QPen(QColor(88, 217, 246), 10));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(hex);
    p.setPen(QPen(QColor(240, 250, 255), 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(84, 86), QPointF(128, 176), QPointF(172, 86)}));
    return image;
}

// A Windows icon file holding one 256 x 256 image stored as PNG.
QByteArray icoWithPng(const QByteArray& png) {
    QByteArray ico;
    // Icon files store numbers low byte first: 32 is written as 20 00 in hex. `u32` follows the
    // same rule by writing its low half before its high half.
    const auto u16 = [&ico](int v) {
        ico.append(static_cast<char>(v & 0xff)).append(static_cast<char>((v >> 8) & 0xff));
    };
    const auto u32 = [&](qint64 v) {
        u16(static_cast<int>(v & 0xffff));
        u16(static_cast<int>((v >> 16) & 0xffff));
    };
    u16(0);                                                   // reserved
    u16(1);                                                   // icon
    u16(1);                                                   // one image
    ico.append('\0').append('\0').append('\0').append('\0');  // 256 x 256, no palette, reserved
    u16(1);                                                   // planes
    u16(32);                                                  // bits per pixel
    u32(png.size());
    // Where the PNG begins: after the 6-byte file header and the single 16-byte entry, at byte 22.
    // It must change if fields or images are added.
    u32(6 + 16);
    return ico + png;
}

}  // namespace

// `female` is captured by value because the loop variable is gone by the time the job runs; `out`
// is held by reference and must still exist then.
void addPreviewJobs(Jobs& jobs, Output& out) {
    for (const bool female : {false, true})
        jobs.push_back([&out, female] { writePreviewFrames(out, female); });
}

void addImageJobs(Jobs& jobs, Output& out) {
    jobs.push_back([&out] {
        out.writeAsset(QStringLiteral("assets/image/character_list.jpg"),
                       encodeJpeg(characterListBackdrop()));
    });
    jobs.push_back([&out] {
        out.writeAsset(QStringLiteral("assets/image/desktop_entry.jpg"), encodeJpeg(entryBackdrop()));
    });
    jobs.push_back([&out] {
        // Encoded once, so the PNG file and the image inside the icon file hold the same bytes.
        const QByteArray png = Output::encodePng(programIcon());
        out.writeGenerated(QStringLiteral("icon/virnak.png"), png);
        out.writeGenerated(QStringLiteral("icon/virnak.ico"), icoWithPng(png));
    });
}

}  // namespace assetgen
