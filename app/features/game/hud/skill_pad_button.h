#pragma once

#include <QString>
#include <QWidget>

#include "base/clock.h"
#include "l10n/localized_text.h"

namespace game {
class IsoHuntGame;
}

namespace hud {

class HudButtonChrome;

/// One skill button of the pad: the skill's icon on a raised face with its MP cost, and while the
/// skill cools down a ring that empties and the seconds left. A tap asks the game to use the skill
/// whatever it shows; the game and the server decide. Refreshes every 120 ms while shown.
class SkillPadButton : public QWidget {
public:
    static constexpr int kRefreshMs = 120;

    SkillPadButton(game::IsoHuntGame& game, QString skillId, int layoutSize, int drawnSize, l10n::Lang lang,
                   QWidget* parent = nullptr);

    const QString& skillId() const { return skillId_; }
    /// What the button shows now.
    bool cooling() const { return remainingMs_ > 0; }
    int remainingMs() const { return remainingMs_; }
    /// The share of the cooldown still to run (the ring), 0..1.
    double ringFraction() const;
    int secondsShown() const { return (remainingMs_ + 999) / 1000; }
    bool lowMp() const { return lowMp_; }
    /// Whether the skill table knows the id (else an empty, untouchable square).
    bool known() const { return known_; }
    /// The cooldown ring runs: shown and not paused.
    bool animating() const { return timer_.isActive(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    /// Runs the refresh while shown and not paused; a resume catches up at once.
    void followTicker();

    game::IsoHuntGame& game_;
    QString skillId_;
    int drawnSize_;
    bool known_ = false;
    int cooldownSec_ = 0;
    int mpCost_ = 0;
    int remainingMs_ = 0;
    bool lowMp_ = false;
    HudButtonChrome* face_ = nullptr;
    base::ScopedTimer timer_;
};

}  // namespace hud
