#pragma once

#include <QWidget>

#include "base/subscription.h"
#include "l10n/localized_text.h"
#include "ui/pulse.h"

class QLabel;

namespace game {
class IsoHuntGame;
}

namespace game_overlays {

/// The pulsing red edges of the dungeon overlay; repaints on its pulse, which starts when first shown.
class DungeonEdges : public QWidget {
public:
    static constexpr int kPulseHalfMs = 1100;

    explicit DungeonEdges(QWidget* parent);

    /// The alpha at the edges at pulse value `v`: 0.45 + 0.27 v.
    static double strengthFor(double v) { return 0.45 + 0.27 * v; }
    double strength() const { return strengthFor(pulse_.value()); }
    const ui::Pulse& pulse() const { return pulse_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ui::Pulse pulse_{kPulseHalfMs};
};

/// The banner over the edges: the title and the seconds left before the move to the main map.
class DungeonCountdownBanner : public QWidget {
public:
    DungeonCountdownBanner(l10n::Lang lang, QWidget* parent);

    void setCountdown(int seconds);
    QString title() const;
    QString countdownLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    l10n::Lang lang_;
    QLabel* title_;
    QLabel* countdown_;
};

/// Frames the game area with pulsing red edges and shows the countdown banner while the player is in
/// a dungeon whose level gate the character does not pass. It follows the game's read-only flag and
/// countdown, fills its parent and never takes pointer input.
class DungeonReadOnlyOverlay : public QWidget {
public:
    DungeonReadOnlyOverlay(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent = nullptr);

    /// "Moving to the main map in 60s" for n of at least 1, else the moving text; in `lang`.
    static QString countdownText(int seconds, l10n::Lang lang);

    DungeonEdges* edges() const { return edges_; }
    DungeonCountdownBanner* banner() const { return banner_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBanner();

    game::IsoHuntGame& game_;
    DungeonEdges* edges_;
    DungeonCountdownBanner* banner_;
    base::Subscription flagSubscription_;
    base::Subscription countdownSubscription_;
};

}  // namespace game_overlays
