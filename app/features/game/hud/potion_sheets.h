#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/subscription.h"
#include "ui/drag_velocity.h"

namespace game {
class IsoHuntGame;
}

namespace hud {

/// The sheets' drag strip: a short bar; a drag that ends moving down closes the sheet.
class SheetHandle : public QWidget {
public:
    explicit SheetHandle(std::function<void()> onClose, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onClose_;
    ui::DragVelocity velocity_;
    bool dragging_ = false;
};

/// The potion sheet over the game: the four potions with their counts, each drunk with "Use"
/// while one is owned. Follows the inventory while open; completes when it closes.
QCoro::Task<> showPotionSheet(QWidget* context, game::IsoHuntGame& game);

/// The auto-combat sheet: off or auto-attack nearby (with its roam radius while on) and the four
/// automatic-potion switches. Completes when it closes.
QCoro::Task<> showAutoCombatSheet(QWidget* context, game::IsoHuntGame& game);

/// One automatic-potion switch: the potion's icon, short name and count, lit while on.
QWidget* autoPotionChip(game::IsoHuntGame& game, const QString& potionId, bool on, std::function<void()> onChange);

/// The four automatic-potion switches in a row (HP, attack speed, crit, run), following the game's
/// automatic-potion settings while `subscriptions` lives; a tap flips that one switch.
QWidget* autoPotionChipRow(game::IsoHuntGame& game, std::vector<base::Subscription>& subscriptions);

}  // namespace hud
