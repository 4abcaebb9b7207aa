#pragma once

#include <QCoro/QCoroTask>

#include "base/subscription.h"
#include "features/game/settings/settings_sheet_frame.h"
#include "services/settings/graphics_settings_controller.h"

namespace ui {
class Navigator;
class SegmentedControl;
class Switch;
}  // namespace ui

namespace game_settings {

/// The bottom sheet of the graphics choices: the particle level as three segments and the colour
/// grading, screen shake and combo counter switches. It follows the controller's settings and
/// changes them only through its update().
class GraphicsSettingsSheet : public SettingsSheetFrame {
public:
    GraphicsSettingsSheet(l10n::Lang lang, GraphicsSettingsController& controller, QWidget* parent = nullptr);

    /// Opens the sheet; completes when it closes.
    static QCoro::Task<> show(ui::Navigator& navigator, l10n::Lang lang,
                              GraphicsSettingsController& controller = GraphicsSettingsController::instance());

private:
    ui::Switch* addSwitchRow(char16_t icon, const QString& text, const char* name,
                             std::function<GraphicsSettings::Change(bool)> change);
    void apply(const GraphicsSettings& settings);

    GraphicsSettingsController& controller_;
    ui::SegmentedControl* particles_;
    ui::Switch* colorGrading_;
    ui::Switch* screenShake_;
    ui::Switch* showCombo_;
    base::Subscription subscription_;
};

}  // namespace game_settings
