/*
 * Draws a buff icon in a rounded box and makes it pulse near its end. A new number of seconds goes
 * through syncBlink, which starts or stops the pulse; runBlink then chains half-cycles, each
 * feeding blink_, from which the painter takes its opacity.
 */
#include "features/game/hud/party_buff_chip.h"

#include <QPainter>
#include <QPainterPath>

#include "base/clock.h"
#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_motion.h"
#include "features/game/hud/design/hud_style.h"
#include "ui/fonts.h"

namespace hud {

namespace {
constexpr int kBlinkMs = 500;
constexpr int kChipIcon = 19;
constexpr int kChipPadding = 6;
}  // namespace

PartyBuffChip::PartyBuffChip(char16_t icon, QColor color, int secondsLeft, const base::Clock& clock, QWidget* parent)
    : QWidget(parent), icon_(icon), color_(color), seconds_(secondsLeft), clock_(clock) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kChipIcon + 2 * kChipPadding, kChipIcon + 2 * kChipPadding);
    syncBlink();
}

void PartyBuffChip::setSecondsLeft(int seconds) {
    if (seconds == seconds_) return;
    seconds_ = seconds;
    syncBlink();
    update();
}

void PartyBuffChip::syncBlink() {
    if (seconds_ > 15) {
        if (blinking_) tween_.stop();
        blinking_ = false;
        blink_ = 0;
        return;
    }
    // A pulse already running is left alone, so counting down from 15 to 14 does not disturb its
    // phase.
    if (blinking_) return;
    blinking_ = true;
    // Under reduced motion the chip stays steady: no animation runs at all.
    if (HudMotion::disabled()) return;
    // Start in phase with the wall clock's second, so that every chip blinks together.
    const int c = int(clock_.nowMs() % 1000);
    // A triangle wave over one second: 250 ms gives 0.5 on the way up to 1, and 750 ms gives 0.5
    // on the way down to 0.
    const double v = c <= 499 ? c / 500.0 : (1000 - c) / 500.0;
    runBlink(v, c <= 499 ? 1.0 : 0.0);
}

void PartyBuffChip::runBlink(double from, double to) {
    // Scales the time to the distance left, so a start at 0.5 takes 250 ms; the minimum rules out
    // a zero length close to a turn.
    const int ms = std::max(1, int(kBlinkMs * std::abs(to - from)));
    tween_.start(from, to, ms, QEasingCurve::Linear,
                 [this](double v) {
                     blink_ = v;
                     update();
                 },
                 [this, to] {
                     if (blinking_ && !HudMotion::disabled()) runBlink(to, 1 - to);
                 });
}

double PartyBuffChip::drawnOpacity() const {
    if (!urgent() || HudMotion::disabled()) return 1.0;
    // Swings between 1.0 and 0.65.
    return 1.0 - 0.35 * blink_;
}

void PartyBuffChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(drawnOpacity());
    const bool u = urgent();
    const double border = u ? 1.6 : 1.1;
    // Half the pen width is taken off at each edge, otherwise the outer half of the border would
    // be clipped.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    path.addRoundedRect(box, 7, 7);
    p.fillPath(path, withAlpha(Qt::black, u ? 0.62 : 0.48));
    p.setPen(QPen(withAlpha(color_, u ? 0.95 : 0.6), border));
    p.drawPath(path);
    p.setFont(ui::Fonts::icons(kChipIcon));
    p.setPen(color_);
    p.drawText(rect(), Qt::AlignCenter, glyphText(icon_));
}

}  // namespace hud
