#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/game/sheets/supply_crate_attempt.h"
#include "l10n/localized_text.h"
#include "ui/pulse.h"
#include "ui/tween.h"

class QGraphicsOpacityEffect;
class QGridLayout;
class QLabel;

namespace game {
class IsoHuntGame;
}
namespace ui {
class Navigator;
}

namespace sheets {

class CrateArt;

/// Opens supply crates of one kind: a tap on the crate asks the server through the game object, the
/// crate shakes until the matching result or the 3 s time-out, and the received items appear as
/// reward cards. It keeps nothing after it closes.
class SupplyCrateDialog : public QWidget {
public:
    static constexpr int kTimeoutMs = 3000;
    static constexpr int kShakeHalfMs = 320;
    static constexpr int kRevealMs = 380;

    SupplyCrateDialog(game::IsoHuntGame& game, QString containerId, l10n::Lang lang, QWidget* parent = nullptr);

    const SupplyCrateAttempt& attempt() const { return attempt_; }
    /// Crates of this kind in the current inventory.
    int remaining() const;
    /// The text of the status line for the current stage.
    QString statusText() const;
    /// The message for a failure reason word.
    static QString failMessage(const QString& reason, l10n::Lang lang);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tapCrate();
    void onBoxResult(const std::optional<zone::BoxOpenEvent>& event);
    void refresh();
    void rebuildRewards();

    game::IsoHuntGame& game_;
    QString containerId_;
    l10n::Lang lang_;
    SupplyCrateAttempt attempt_;
    CrateArt* crate_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* rewards_ = nullptr;
    QGraphicsOpacityEffect* rewardOpacity_ = nullptr;
    ui::Pulse shake_{kShakeHalfMs};
    ui::Tween reveal_;
    base::ScopedTimer timeout_;
    base::Subscription resultSubscription_;
    base::Subscription inventorySubscription_;
    base::Lifetime lifetime_;
};

/// Shows the dialog over a dark barrier whose tap closes it; completes when it closes.
QCoro::Task<> showSupplyCrateDialog(ui::Navigator& navigator, game::IsoHuntGame& game, QString containerId,
                                    l10n::Lang lang);

}  // namespace sheets
