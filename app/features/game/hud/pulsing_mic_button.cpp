/*
 * Draws a round microphone button whose glow, icon colour and ring follow a voice state and a boot
 * status set from outside, and tells taps from long presses. A periodic timer only asks for
 * repaints; the phase of the pulse is computed from the clock at paint time, so a late or skipped
 * tick does not slow it. followTicker() decides whether that timer runs, and is called on a state
 * change, on showing and on a ticker-mode change. paintEvent() takes cached pictures while the
 * boot status is ready and paints directly otherwise. Press and release share one single-shot
 * timer and the longPressed_ flag.
 */
#include "features/game/hud/pulsing_mic_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "ui/fonts.h"
#include "ui/ui_feedback.h"
#include "ui/ticker_mode.h"

namespace hud {
namespace {

constexpr char16_t kMicGlyph = 0xe029;
constexpr char16_t kBadgeGlyph = 0xe65f;  // auto_awesome
const QColor kAmber(0xFF, 0xC8, 0x57);
const QColor kPulseRed(0xFF, 0x5A, 0x5A);

// Two parabolas that meet at 0.5: 0.25 gives 0.125, 0.75 gives 0.875, so the pulse slows at both
// of its ends.
double easeInOut(double x) { return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2; }

}  // namespace

MicColors micColorsFor(companion::ElumaVoiceState state) {
    using S = companion::ElumaVoiceState;
    // The first colour is the glow, the second the icon. Without a default case a compiler can
    // warn when an enumerator is added; a value outside the enum gets invalid colours from the
    // last return.
    switch (state) {
        case S::idle: return {QColor(0xFF, 0xC8, 0x57), QColor(0xFF, 0xC8, 0x57)};
        case S::listening: return {QColor(0xC7, 0x83, 0xFF), QColor(0xC7, 0x83, 0xFF)};
        case S::thinking: return {QColor(0xC7, 0x83, 0xFF), QColor(0x5B, 0xD8, 0xF7)};
        case S::speaking: return {QColor(0x5B, 0xD8, 0xF7), QColor(0xFF, 0xC8, 0x57)};
    }
    return {};
}

// Rounds before clamping: 0.347 gives 35, and 1.2 gives 100.
int ringPercent(double progress) { return static_cast<int>(std::clamp(std::round(progress * 100.0), 0.0, 100.0)); }

PulsingMicButton::PulsingMicButton(double size, const QString& label, base::Clock& clock, base::Scheduler& scheduler,
                                   QWidget* parent)
    : QWidget(parent), size_(size), clock_(clock), scheduler_(scheduler) {
    setObjectName(QStringLiteral("pulsingMicButton"));
    setAccessibleName(label);
    // Room for the button at its largest scale of 1.1 plus the glow around it: size 56 gives 61.6
    // + 32, rounded up to 94.
    const int extent = static_cast<int>(std::ceil(size_ * 1.1 + 32));
    setFixedSize(extent, extent);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PulsingMicButton::setVoiceState(companion::ElumaVoiceState state) {
    state_ = state;
    followTicker();
    update();
}

void PulsingMicButton::followTicker() {
    const bool run = state_ != companion::ElumaVoiceState::idle && isVisible() && !ui::TickerMode::paused(this);
    if (!run) {
        animation_.cancel();
    } else if (!animation_.isActive()) {
        // The start is taken only when the timer was stopped, so going from listening to thinking
        // changes the colours without a jump in the pulse.
        animationStart_ = clock_.monotonicMs();
        animation_.startPeriodic(scheduler_, 33, [this] { update(); });
    }
}

bool PulsingMicButton::event(QEvent* event) {
    if (event->type() == ui::TickerMode::changeEvent()) {
        followTicker();
        update();
    }
    return QWidget::event(event);
}

void PulsingMicButton::showEvent(QShowEvent*) { followTicker(); }

void PulsingMicButton::hideEvent(QHideEvent*) { animation_.cancel(); }

void PulsingMicButton::setBoot(voice::ElumaBootStatus status, double progress) {
    boot_ = status;
    // Kept as given; the arc and the label each clamp it when drawn.
    progress_ = progress;
    update();
}

double PulsingMicButton::pulse() const {
    if (!animation_.isActive()) return 0.0;
    const std::int64_t elapsed = (clock_.monotonicMs() - animationStart_) % (2 * kPulseMs);
    // Rises for kPulseMs, then falls for as long: 275 ms gives 0.25, and 1925 ms gives 2 - 1.75 =
    // 0.25 again, both eased to 0.125.
    const double phase = elapsed < kPulseMs ? double(elapsed) / kPulseMs : 2.0 - double(elapsed) / kPulseMs;
    return easeInOut(phase);
}

void PulsingMicButton::paintEvent(QPaintEvent*) {
    // The game repaints beneath the button every frame; with the models ready, its looks are kept, one
    // per step of the pulse. The download ring turns with the clock and is drawn afresh.
    if (boot_ == voice::ElumaBootStatus::ready) {
        const double t = ui::pulseStep(pulse(), kPulseSteps);
        // The key holds everything that changes the picture in this branch; whatever else
        // paintButton() comes to read for a ready button must join it, or old pictures would be
        // shown.
        painted_.paint(*this, std::pair(int(state_), t), [&](QPainter& p) { paintButton(p, t); });
        return;
    }
    QPainter p(this);
    paintButton(p, pulse());
}

void PulsingMicButton::paintButton(QPainter& p, double t) const {
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = rect().center() + QPointF(0.5, 0.5);
    const MicColors colors = micColorsFor(state_);
    p.translate(centre);
    p.scale(1 + 0.1 * t, 1 + 0.1 * t);
    const double radius = size_ / 2;
    // glow
    QColor glow = colors.glow;
    glow.setAlphaF(0.25 + 0.55 * t);
    const double blur = 4 + 10 * t;
    QRadialGradient gradient(QPointF(0, 0), radius + 1 + blur);
    // Up to this stop the glow has its full colour, hidden under the button; the fade covers only
    // the rim. With radius 28 and t = 0 the stop lies at 28 / 33.
    gradient.setColorAt(radius / (radius + 1 + blur), glow);
    gradient.setColorAt(1.0, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(QPointF(0, 0), radius + 1 + blur, radius + 1 + blur);
    // the round button
    p.setBrush(QColor(0x1A, 0x1D, 0x24, 0xE6));
    p.setPen(QPen(QColor(kAmber.red(), kAmber.green(), kAmber.blue(), 0x99), 1.5));
    p.drawEllipse(QPointF(0, 0), radius, radius);
    p.setFont(ui::Fonts::icons(static_cast<int>(size_ * 0.5)));
    p.setPen(colors.icon);
    const QRectF box(-radius, -radius, size_, size_);
    p.drawText(box, Qt::AlignCenter, QString(QChar(kMicGlyph)));
    // download ring
    if (boot_ != voice::ElumaBootStatus::ready) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 0x99));
        p.drawEllipse(QPointF(0, 0), radius, radius);
        const double ring = 0.86 * size_ / 2;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 61), 3));
        p.drawEllipse(QPointF(0, 0), ring, ring);
        p.setPen(QPen(boot_ == voice::ElumaBootStatus::error ? kPulseRed : kAmber, 3, Qt::SolidLine, Qt::RoundCap));
        const QRectF arc(-ring, -ring, 2 * ring, 2 * ring);
        if (boot_ == voice::ElumaBootStatus::downloading) {
            // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock: this
            // starts at the top and runs clockwise, a progress of 0.25 spanning -1440.
            p.drawArc(arc, 90 * 16, -static_cast<int>(std::clamp(progress_, 0.0, 1.0) * 360 * 16));
            QFont font = ui::Fonts::text(QStringLiteral("en"), static_cast<int>(0.26 * size_), QFont::ExtraBold);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(box.translated(1, 1), Qt::AlignCenter, QStringLiteral("%1%").arg(ringPercent(progress_)));
            p.setPen(Qt::white);
            p.drawText(box, Qt::AlignCenter, QStringLiteral("%1%").arg(ringPercent(progress_)));
        } else {
            // One degree every 3 ms, so the quarter arc makes a full turn in 1080 ms.
            const int start = static_cast<int>((clock_.monotonicMs() / 3) % 360);
            p.drawArc(arc, start * 16, 90 * 16);
        }
    }
    // badge
    p.setFont(ui::Fonts::icons(13));
    p.setPen(QColor(0, 0, 0, 160));
    p.drawText(QPointF(radius - 9 + 1, -radius + 10 + 1), QString(QChar(kBadgeGlyph)));
    p.setPen(kAmber);
    p.drawText(QPointF(radius - 9, -radius + 10), QString(QChar(kBadgeGlyph)));
}

void PulsingMicButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The dock stands outside the routed screens' tap sound: the button sounds its own, at touch-down as
    // every round HUD button does.
    app::UiFeedback::trigger(app::UiFeedbackKind::tap);
    // Cleared on each press, as the flag of an earlier long press would otherwise swallow this
    // tap.
    longPressed_ = false;
    longPress_.startSingleShot(scheduler_, kLongPressMs, [this] {
        longPressed_ = true;
        if (onLongPress) onLongPress();
    });
}

void PulsingMicButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    longPress_.cancel();
    // The button that took the press also gets the release when the pointer has left it, so the
    // position is checked: sliding off before letting go gives up the tap.
    if (!longPressed_ && rect().contains(event->position().toPoint()) && onTap) onTap();
}

}  // namespace hud
