/*
 * Builds a few lines of live game figures as text and paints them in a dark box at a fixed place.
 * While the HUD is visible, each update refreshes the snapshot rate and composes the whole text
 * from the game object; render only splits and draws what update left behind. An empty text is the
 * sign for drawing nothing.
 */
#include "world/render/debug_hud_component.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "game2d/canvas.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/iso_projection.h"
#include "world/render/player_component.h"
#include "world/render/snapshot_interpolator.h"

namespace game {

namespace {

// Indexed by the numeric value of the player's shown state, so the order must follow that enum and
// a new state needs a name here.
const char* const kStateNames[] = {"idle", "walk", "attack", "hit", "death", "respawn", "run"};

QFont hudFont() {
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(11);
    return font;
}

}  // namespace

DebugHudComponent::DebugHudComponent(IsoHuntGame& game) : game_(game) {
    setPosition(QPointF(kX, kY));
    setAnchor(QPointF(0, 0));
    // The first rate reading is measured from this moment.
    lastRateAtMs_ = game.clock().nowMs();
}

QString DebugHudComponent::directionName(int direction) {
    static const char* const names[] = {"E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW",
                                        "W", "WNW", "NW", "NNW", "N", "NNE", "NE", "ENE"};
    // The remainder of a negative number is negative in C++, so 16 is added and the remainder
    // taken again: -1 becomes 15 (ENE), and 17 becomes 1 (ESE).
    return QString::fromLatin1(names[((direction % 16) + 16) % 16]);
}

QString DebugHudComponent::playerText() const {
    const PlayerComponent* p = game_.player();
    if (!p) return QStringLiteral("PC not ready");
    // HP reads 0 while there is no self state, which looks the same as a real 0.
    const int hp = game_.selfState() ? game_.selfState()->hp : 0;
    return QStringLiteral("pos (%1, %2) HP %3 facing %4 state %5 prio %6")
        .arg(p->position().x(), 0, 'f', 0)
        .arg(p->position().y(), 0, 'f', 0)
        .arg(hp)
        .arg(directionName(p->direction()))
        .arg(QString::fromLatin1(kStateNames[int(p->shownState())]))
        .arg(p->priority());
}

void DebugHudComponent::measureSnapshotRate() {
    const std::int64_t now = game_.clock().nowMs();
    const std::int64_t elapsed = now - lastRateAtMs_;
    // Until a full second has passed, the last rate and its starting point stay as they are.
    if (elapsed < 1000) return;
    const int n = game_.interpolator().bufferLength();
    const int grown = n - lastRateBufferLength_;
    // The rate is judged by how much the buffer grew. From 30 entries on growth is not used and a
    // fixed 15 is shown; below that, going from 5 to 17 entries in 1200 ms gives 12 * 1000 / 1200
    // = 10. A buffer that shrank or stood still reads 0.
    if (n >= 30) rateHz_ = 15;
    else if (grown <= 0) rateHz_ = 0;
    else rateHz_ = int(std::lround(double(grown) * 1000.0 / double(elapsed)));
    lastRateBufferLength_ = n;
    lastRateAtMs_ = now;
}

void DebugHudComponent::update(double /*dt*/) {
    if (!game_.debugHudVisible.value()) {
        // Clearing the text stops render from drawing. The rate is not measured while hidden
        // either, so the first reading after showing the HUD again spans the hidden time.
        if (!text_.isEmpty()) text_.clear();
        return;
    }
    if (position() != QPointF(kX, kY)) setPosition(QPointF(kX, kY));
    measureSnapshotRate();

    QStringList lines;
    QString first = QStringLiteral("FPS %1 (cap %2)").arg(std::lround(game_.renderFps())).arg(game_.fpsCap());
    if (game_.lowSpecActive()) first += QStringLiteral("  ⚡LOW");
    first += QStringLiteral("  UI %1ms GPU %2ms J%3")
                 .arg(game_.avgBuildMs(), 0, 'f', 1)
                 .arg(game_.avgRasterMs(), 0, 'f', 1)
                 .arg(game_.jankFrames());
    first += QStringLiteral("  |  ") + playerText();
    first += QStringLiteral("  |  ") + (game_.autopilotEnabled() ? QStringLiteral("AUTO ON") : QStringLiteral("AUTO OFF"));
    first += QStringLiteral("  |  T ") + game_.sessionElapsedStr();
    lines << first;
    if (!game_.sessionStatusText.value().isEmpty()) lines << game_.sessionStatusText.value();

    const auto [bufferLength, lagMs] = game_.interpolator().diag();
    const double zoom = game_.camera().zoom();
    const QSizeF view = game_.canvasSize();
    // The view size is canvas pixels divided by the zoom and then by 100: 1280 px at zoom 2 reads
    // 6.4. A lag without a value shows as a question mark.
    lines << QStringLiteral("NET  SNAP buf %1  lag %2ms  rate %3Hz  mob %4  view %5×%6m")
                 .arg(bufferLength)
                 .arg(lagMs ? QString::number(*lagMs) : QStringLiteral("?"))
                 .arg(rateHz_)
                 .arg(game_.isoWorld().mobs.size())
                 .arg(view.width() / zoom / 100, 0, 'f', 1)
                 .arg(view.height() / zoom / 100, 0, 'f', 1);

    QString stats = QStringLiteral("STATS (session,client-only)  XP %1  K %2 (%3/min)  D %4")
                        .arg(game_.totalXp)
                        .arg(game_.killCount)
                        .arg(game_.killsPerMinute(), 0, 'f', 1)
                        .arg(game_.deathCount);
    // Streaks of 1 or 2 are left out to keep the line short; the current and the best streak are
    // tested separately, so either can appear alone.
    if (game_.streakCount() >= 3) stats += QStringLiteral("  Streak %1").arg(game_.streakCount());
    if (game_.bestStreak >= 3) stats += QStringLiteral("  Best %1").arg(game_.bestStreak);
    lines << stats;
    // render splits on the same character, so a line break inside the status text simply becomes
    // another row.
    text_ = lines.join(QLatin1Char('\n'));
}

void DebugHudComponent::render(game2d::Canvas& canvas) {
    if (text_.isEmpty()) return;
    QPainter& painter = canvas.painter();
    painter.save();
    const QFont font = hudFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QStringList lines = text_.split(QLatin1Char('\n'));
    // The 11 repeats the pixel size set in hudFont, and the two must change together. Four rows at
    // 14.3 take 57.2 px.
    const double lineHeight = 11 * 1.3;
    double width = 0;
    // The widest row sets the width of the box behind all of them.
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    const QRectF textRect(0, 0, width, lineHeight * lines.size());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0x70000000));
    painter.drawRoundedRect(textRect.adjusted(-4, -3, 4, 3), 4, 4);
    for (int i = 0; i < lines.size(); ++i) {
        // drawText takes the baseline, so the spare line height is split evenly above and below
        // the glyphs before the ascent is added.
        const QPointF baseline(0, lineHeight * i + metrics.ascent() + (lineHeight - metrics.height()) / 2);
        painter.setPen(QColor::fromRgba(0xCC000000));
        // The dark copy, 1 px down and right, comes first so that the light text lies over it and
        // keeps an edge on bright ground.
        painter.drawText(baseline + QPointF(1, 1), lines[i]);
        painter.setPen(QColor::fromRgba(0xFFCCCCFF));
        painter.drawText(baseline, lines[i]);
    }
    painter.restore();
}

}  // namespace game
