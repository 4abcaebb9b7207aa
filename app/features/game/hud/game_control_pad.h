#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <map>
#include <vector>

#include "base/subscription.h"
#include "features/game/hud/control_pad_geometry.h"
#include "features/game/hud/design/hud_icon_button.h"
#include "features/game/hud/hud_host_actions.h"
#include "l10n/localized_text.h"

namespace game {
class IsoHuntGame;
}

namespace hud {

class ControlJoystick;

/// The on-screen control cluster: the joystick, the attack and three skill buttons on an arc around
/// it, the column of potion, gear and auto-attack buttons with the settings button, and the close
/// button. It holds no state of its own: it follows the game's notifiers and calls its requests.
/// Presses in the gaps between its controls are not taken (they reach the world).
class GameControlPad : public QWidget {
public:
    GameControlPad(game::IsoHuntGame& game, ControlPadPlacement placement, l10n::Lang lang, HudHostActions actions,
                   QWidget* parent = nullptr);
    ~GameControlPad() override;

    /// Room beside the pad's box on its screen-edge side, inside the widget: the joystick stands 36 px
    /// from that side, and its knob on the rim with its glow reaches past the box there; it is not cut
    /// off. Presses there reach the world.
    static constexpr int kOverflow = 30;

    ControlPadPlacement placement() const { return placement_; }
    const PadLayout& layout() const { return layout_; }
    /// The pad's box in the widget: its size is the layout's box size.
    QRectF box() const { return QRectF(QPointF(padOnLeft(placement_) ? kOverflow : 0, 0), layout_.boxSize); }
    /// The joystick centre in the widget.
    QPointF joystickCentre() const { return layout_.joystickCentre + box().topLeft(); }
    ControlJoystick* joystick() const { return joystick_; }
    /// The control of an action (a button, a skill button or an empty skill slot).
    QWidget* control(ControlAction action) const;
    QWidget* closeButton() const { return close_; }
    /// The settings button, the target of the auto-setup coach mark.
    QWidget* settingsButton() const { return control(ControlAction::autoHuntSettings); }
    /// The full-set label beside the gear button, or none.
    QWidget* setLabel() const { return setLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect layoutBox(const PadButton& button) const;
    void buildButtons();
    void rebuildSkillSlots();
    void rebuildSetLabel();
    void refreshUtilityLooks();
    QWidget* makeSkillSlot(ControlAction action, const PadButton& button);
    void openSettings();

    game::IsoHuntGame& game_;
    ControlPadPlacement placement_;
    l10n::Lang lang_;
    HudHostActions actions_;
    PadLayout layout_;
    std::map<ControlAction, QPointer<QWidget>> controls_;
    std::map<ControlAction, QString> skillIds_;
    ControlJoystick* joystick_ = nullptr;
    HudIconButton* close_ = nullptr;
    QWidget* setLabel_ = nullptr;
    QPixmap orbit_;
    std::vector<base::Subscription> subscriptions_;
};

}  // namespace hud
