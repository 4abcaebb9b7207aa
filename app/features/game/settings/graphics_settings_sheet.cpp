/*
 * Builds the graphics sheet and ties its controls to the settings controller in a loop. A choice
 * by the player goes out as a Change through update(), and the controller's listener brings the
 * resulting settings back to apply(), which sets all four controls. The constructor therefore
 * creates the controls first, applies the current value once and then starts listening. show()
 * wraps the sheet in a bottom sheet route and waits for it.
 */
#include "features/game/settings/graphics_settings_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/game/settings/settings_sheet_texts.h"
#include "ui/navigator.h"
#include "ui/segmented_control.h"
#include "ui/switch.h"

namespace game_settings {

namespace {
constexpr double kGraphicsSheetHeightFactor = 0.4;
constexpr int kGraphicsSheetRadius = 16;
// Indexed by the chosen segment, so the order must match the labels given to the control. apply()
// goes the other way by casting the enum to int, so the enum's values must follow this order too.
constexpr std::array<ParticleLevel, 3> kLevels = {ParticleLevel::off, ParticleLevel::low, ParticleLevel::high};
}  // namespace

// The base class is built first, which gives rows(), addIcon(), addLabel() and the sheet font used
// below. The controller is held by reference and must outlive the sheet.
GraphicsSettingsSheet::GraphicsSettingsSheet(l10n::Lang lang, GraphicsSettingsController& controller,
                                             QWidget* parent)
    : SettingsSheetFrame(lang, parent), controller_(controller) {
    setObjectName(QStringLiteral("graphicsSettingsSheet"));
    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 6);
    header->addWidget(addIcon(SettingsIcons::tune, this));
    header->addWidget(addLabel(settings_sheet_texts::kGraphicsTitle.in(lang), this, 17, true), 1);
    rows()->addLayout(header);

    auto* particleRow = new QHBoxLayout();
    particleRow->addWidget(addIcon(SettingsIcons::image, this, 20));
    particleRow->addWidget(addLabel(settings_sheet_texts::kParticles.in(lang), this), 1);
    particles_ = new ui::SegmentedControl({settings_sheet_texts::kLevelOff.in(lang), settings_sheet_texts::kLevelLow.in(lang), settings_sheet_texts::kLevelHigh.in(lang)}, this);
    particles_->setObjectName(QStringLiteral("particleLevel"));
    particles_->setFont(font());
    particles_->setAccent(sheet_colors::accent());
    particles_->onChosen = [this](int index) {
        // Segment 2, for example, sends ParticleLevel::high. The Change names just the particle
        // field.
        controller_.update({.particle = kLevels[std::size_t(index)]});
    };
    particleRow->addWidget(particles_);
    rows()->addLayout(particleRow);

    colorGrading_ = addSwitchRow(SettingsIcons::palette, settings_sheet_texts::kColorGrading.in(lang), "colorGrading",
                                 [](bool on) { return GraphicsSettings::Change{.colorGrading = on}; });
    screenShake_ = addSwitchRow(SettingsIcons::vibration, settings_sheet_texts::kScreenShake.in(lang), "screenShake",
                                [](bool on) { return GraphicsSettings::Change{.screenShake = on}; });
    showCombo_ = addSwitchRow(SettingsIcons::whatshot, settings_sheet_texts::kComboCounter.in(lang), "showCombo",
                              [](bool on) { return GraphicsSettings::Change{.showCombo = on}; });
    rows()->addStretch(1);

    // apply() dereferences all four controls, so it cannot run before they exist. This first call
    // is needed because the controls were created without reading the settings.
    apply(controller_.value());
    subscription_ = controller_.settings.listen([this](const GraphicsSettings& settings) { apply(settings); });
}

// The caller's function turns the new switch state into a Change for one field, so the switch rows
// share this code. It is moved into the click handler, which keeps it after this method returns.
ui::Switch* GraphicsSettingsSheet::addSwitchRow(char16_t icon, const QString& text, const char* name,
                                                std::function<GraphicsSettings::Change(bool)> change) {
    auto* row = new QHBoxLayout();
    row->addWidget(addIcon(icon, this, 20));
    row->addWidget(addLabel(text, this), 1);
    auto* toggle = new ui::Switch(this);
    toggle->setObjectName(QLatin1String(name));
    toggle->setAccessibleName(text);
    toggle->setAccent(sheet_colors::accent());
    // clicked, not toggled: only the player's own turn asks for a change; apply() sets the state.
    connect(toggle, &QAbstractButton::clicked, this,
            [this, change = std::move(change)](bool on) { controller_.update(change(on)); });
    row->addWidget(toggle);
    rows()->addLayout(row);
    return toggle;
}

// Safe to call from the listener without starting another update: setChecked() on a Qt button does
// not emit clicked, the signal the switches act on.
void GraphicsSettingsSheet::apply(const GraphicsSettings& settings) {
    particles_->setSelected(int(settings.particle));
    colorGrading_->setChecked(settings.colorGrading);
    screenShake_->setChecked(settings.screenShake);
    showCombo_->setChecked(settings.showCombo);
}

QCoro::Task<> GraphicsSettingsSheet::show(ui::Navigator& navigator, l10n::Lang lang,
                                          GraphicsSettingsController& controller) {
    // Created without a parent, then passed to the navigator with the route options. The
    // controller reference has to stay valid while the coroutine is suspended, as the sheet goes
    // on using it.
    auto* sheet = new GraphicsSettingsSheet(lang, controller);
    ui::setRouteSurface(sheet, sheet_colors::surface(), kGraphicsSheetRadius);
    ui::RouteOptions options;
    options.kind = ui::RouteKind::bottomSheet;
    options.name = QStringLiteral("graphicsSettingsSheet");
    options.maxHeightFactor = kGraphicsSheetHeightFactor;
    co_await navigator.push(options, sheet);
}

}  // namespace game_settings
