#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <array>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/game/sheets/stat_allocation.h"
#include "l10n/localized_text.h"

class QLabel;

namespace game {
class IsoHuntGame;
}
namespace ui {
class Button;
class Navigator;
}  // namespace ui

namespace sheets {

/// The level-up stat choice: the player spreads the unspent points over the eight stats and applies
/// them in one batch through the game object; three seconds later it checks that the server took
/// them. With no points left it shows the points already spent. It rebuilds on every new event.
class LvUpStatChoiceDialog : public QWidget {
public:
    static constexpr int kVerifyDelayMs = 3000;

    LvUpStatChoiceDialog(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent = nullptr);

    const StatAllocation& allocation() const { return allocation_; }

private:
    struct Row {
        QLabel* progress = nullptr;
        ui::Button* minus = nullptr;
        QLabel* pending = nullptr;
        ui::Button* plus = nullptr;
        ui::Button* max = nullptr;
    };

    void buildRow(StatKey key, QWidget* parent);
    void refresh();
    int cap() const;
    QCoro::Task<> confirmApply();
    void verifyServerApplied(int spentBefore, int total);

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    StatAllocation allocation_;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QLabel* remaining_ = nullptr;
    std::array<Row, kStatCount> rows_{};
    ui::Button* reset_ = nullptr;
    ui::Button* apply_ = nullptr;
    base::Subscription eventSubscription_;
    base::Lifetime lifetime_;
};

/// Shows the stat choice as a dialog that a tap outside closes; completes when it closes.
QCoro::Task<> showLvUpStatChoiceMenu(ui::Navigator& navigator, game::IsoHuntGame& game, l10n::Lang lang);

}  // namespace sheets
