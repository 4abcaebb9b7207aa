#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <tuple>

#include "features/game/sheets/onboarding_texts.h"
#include "l10n/localized_text.h"
#include "ui/cached_paint.h"
#include "ui/tween.h"

class QGraphicsOpacityEffect;
class QLabel;

namespace sheets {

/// The pulsing parts are drawn from kept images, one per step of the pulse: the game repaints beneath
/// them every frame.
inline constexpr int kPulseSteps = 16;
inline constexpr int kPulseLooks = kPulseSteps + 1;
inline constexpr int kSweepSteps = 48;

/// How a topic stands on the card: read, the next to read, or another unread one.
enum class TopicState { unread, next, read };

/// Repaints a widget whose look follows a pulse only when that look takes a step: a repaint of a part
/// above the game repaints the game beneath it too.
class PulseFollower {
public:
    template <class Look>
    void follow(QWidget& widget, Look&& look) {
        const double now = look();
        if (now == shown_) return;
        shown_ = now;
        widget.update();
    }

private:
    double shown_ = -1;
};

/// The gold tile with a star whose glow follows the pulse.
class OnboardStarTile : public QWidget {
public:
    OnboardStarTile(const double& pulse, QWidget* parent);
    /// The pulse moved: repaints when the glow takes a step.
    void followPulse() {
        follower_.follow(*this, [this] { return pulseLook(); });
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pulseLook() const;
    const double& pulse_;
    PulseFollower follower_;
    ui::CachedPaint<double, kPulseLooks> painted_;
};

/// The ring that fills to the share of topics read, with "n/3" in its centre.
class OnboardProgressRing : public QWidget {
public:
    static constexpr int kAnimateMs = 380;
    OnboardProgressRing(l10n::Lang lang, QWidget* parent);
    void setRead(int read);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* count_;
    double value_ = 0;
    ui::CachedPaint<double> painted_;
    ui::Tween tween_;
};

/// One thin progress track per topic: filled in the accent colour once read, swept by the pulse
/// while it is the next one, blank otherwise.
class OnboardSegment : public QWidget {
public:
    static constexpr int kFillMs = 360;
    static constexpr int kDotMs = 260;
    OnboardSegment(onboarding_texts::ObTopic topic, const double& pulse, QWidget* parent);
    void setState(TopicState state);
    TopicState state() const { return state_; }
    /// The pulse moved: repaints when the sweep takes a step.
    void followPulse() {
        follower_.follow(*this, [this] { return pulseLook(); });
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pulseLook() const;
    QColor accent_;
    const double& pulse_;
    PulseFollower follower_;
    TopicState state_ = TopicState::unread;
    double fill_ = 0;
    double dot_ = 0;
    // The sweep moves along the track with the pulse: finer steps than a glow's.
    ui::CachedPaint<std::tuple<int, double, double, double>, kSweepSteps + 1> painted_;
    ui::Tween fillTween_;
    ui::Tween dotTween_;
};

/// One topic card: number chip, the slot at the top right (empty, "NEXT" or a chevron), icon tile,
/// title and subtitle; a read card is dimmed with its "DONE" badge and takes no taps.
class OnboardCard : public QAbstractButton {
public:
    static constexpr int kFadeMs = 320;
    static constexpr double kReadOpacity = 0.34;
    /// The next card rises by this share of its height, over kLiftMs.
    static constexpr double kLiftShare = 0.014;
    static constexpr int kLiftMs = 280;
    /// The top-right slot's old and new content cross-fade over this long.
    static constexpr int kSlotFadeMs = 220;
    OnboardCard(onboarding_texts::ObTopic topic, const double& pulse, l10n::Lang lang, QWidget* parent);
    void setState(TopicState state);
    void setCompact(bool compact);
    TopicState state() const { return state_; }
    /// How far the card stands raised now, in pixels.
    double liftPx() const { return lift_ * height() * kLiftShare; }
    /// The top-right slot's current content.
    QWidget* slot() const { return slot_; }
    /// The pulse moved: repaints when the next card's glow takes a step.
    void followPulse() {
        follower_.follow(*this, [this] { return pulseLook(); });
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double pulseLook() const;
    void applyLook();
    void rebuildSlot(bool fade);
    void crossFadeSlot(QWidget* old);
    void applyLift();
    void placeBadge();

    onboarding_texts::ObTopic topic_;
    const double& pulse_;
    PulseFollower follower_;
    l10n::Lang lang_;
    QString key_;
    QColor accent_;
    TopicState state_ = TopicState::unread;
    bool compact_ = false;
    QWidget* slot_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* badge_ = nullptr;
    /// The card's own opacity (dimmed once read), through an effect only while below 1.
    double opacity_ = 1;
    ui::Tween fade_;
    double lift_ = 0;  // 0 resting, 1 fully raised
    ui::CachedPaint<std::tuple<int, double, double>, kPulseLooks> painted_;
    ui::Tween liftTween_;
    void applyOpacity(double value);
    QWidget* fadingSlot_ = nullptr;  // the slot's previous content while it fades out
    ui::Tween slotFade_;
};

}  // namespace sheets
