#pragma once

#include <QWidget>
#include <functional>
#include <utility>

#include "base/clock.h"
#include "services/voice/eluma_model_bootstrap.h"
#include "services/voice/eluma_voice_controller.h"
#include "ui/cached_paint.h"

namespace hud {

/// Glow and icon colours of the microphone by voice state.
struct MicColors {
    QColor glow;
    QColor icon;
};
MicColors micColorsFor(companion::ElumaVoiceState state);

/// The ring's label: the progress as a whole percent, clamped to 0..100.
int ringPercent(double progress);

/// The companion's round microphone button: a glow that pulses (1100 ms each way) in every state but idle
/// while it is shown and not paused (`ui::TickerMode`), the download ring while the speech models are not
/// ready, and the badge. A press sounds the tap click; taps and long presses are reported; painting only
/// reads the state it was given.
class PulsingMicButton : public QWidget {
public:
    /// `label` is the accessible name (never drawn).
    PulsingMicButton(double size, const QString& label, base::Clock& clock, base::Scheduler& scheduler,
                     QWidget* parent = nullptr);

    void setVoiceState(companion::ElumaVoiceState state);
    void setBoot(voice::ElumaBootStatus status, double progress);
    companion::ElumaVoiceState voiceState() const { return state_; }
    /// 0 while idle, else the eased phase of the pulse.
    double pulse() const;
    bool pulsing() const { return animation_.isActive(); }

    std::function<void()> onTap;
    std::function<void()> onLongPress;

    static constexpr int kPulseMs = 1100;
    static constexpr int kLongPressMs = 500;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// Starts the pulse when it should run (not idle, shown, not paused) and stops it otherwise.
    void followTicker();
    /// The button at pulse `t` (0 to 1).
    void paintButton(QPainter& p, double t) const;

    static constexpr int kPulseSteps = 24;

    double size_;
    base::Clock& clock_;
    base::Scheduler& scheduler_;
    companion::ElumaVoiceState state_ = companion::ElumaVoiceState::idle;
    voice::ElumaBootStatus boot_ = voice::ElumaBootStatus::ready;
    double progress_ = 0.0;
    std::int64_t animationStart_ = 0;
    base::ScopedTimer animation_;
    base::ScopedTimer longPress_;
    bool longPressed_ = false;
    ui::CachedPaint<std::pair<int, double>, kPulseSteps + 1> painted_;
};

}  // namespace hud
