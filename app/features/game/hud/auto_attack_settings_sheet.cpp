/*
 * Builds the sheet for auto-attack options and ties its controls to the running game. Two slider
 * rows share one layout but keep their values differently: the roam radius lives in a copy made
 * when the sheet opens, while the HP threshold is read back from the game's autoPotion notifier
 * after each change. Both turn a slider position from 0 to 1 into whole steps before writing it to
 * the game. The callbacks hold the game by reference, so it must outlive the sheet.
 */
#include "features/game/hud/auto_attack_settings_sheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/menu/control_menu_texts.h"
#include "features/game/hud/potion_sheets.h"
#include "features/game/hud/sheet_parts.h"
#include "ui/button.h"
#include "ui/slider.h"
#include "world/iso_hunt_game.h"

namespace hud {

namespace {

constexpr QRgb kThresholdRed = 0xFFFF5252;
constexpr int kMaxRadiusM = 10;
// Both bounds lie on the grid of 5 used for rounding, so slider positions 0 and 1 give exactly 5
// and 95.
constexpr int kMinThreshold = 5;
constexpr int kMaxThreshold = 95;

/// "{label}: {n}{unit}" beside a 160 px slider.
struct SliderRow {
    QWidget* row;
    QLabel* text;
    ui::Slider* slider;
};

// Adding the text and slider to the row's layout makes them children of the row, so the returned
// pointers stay valid only as long as the row does. The row itself has no parent until the caller
// places it in a layout.
SliderRow sliderRow(const QString& name, QColor accent, l10n::Lang lang) {
    auto* row = new QWidget;
    row->setObjectName(name + QStringLiteral("-row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* text = sheetLabel({}, 13, QStringLiteral("color: rgba(255,255,255,178);"), lang);
    text->setObjectName(name + QStringLiteral("-text"));
    auto* slider = new ui::Slider;
    slider->setObjectName(name + QStringLiteral("-slider"));
    slider->setFixedWidth(160);
    slider->setAccent(accent);
    layout->addWidget(text, 1);
    layout->addWidget(slider);
    return {row, text, slider};
}

/// The roam radius: shown from the sheet's own value, written to the session on every step.
QWidget* roamRadiusRow(game::IsoHuntGame& game, l10n::Lang lang) {
    const SliderRow r = sliderRow(QStringLiteral("roam-radius"), QColor::fromRgba(kAmber), lang);
    // Shared because show and onChanged both use it after this function has returned. The clamp
    // affects only what is shown: a stored range of 14 appears as 10, and the game keeps 14 until
    // the slider is moved.
    auto radius = std::make_shared<int>(std::clamp(game.autoCombat.value().huntMoveRangeM, 0, kMaxRadiusM));
    const QString label = menu_texts::kRoamRadius.in(lang);
    const auto show = [r, radius, label] {
        r.text->setText(QStringLiteral("%1: %2 m").arg(label).arg(*radius));
        r.slider->setValue(double(*radius) / kMaxRadiusM);
        r.slider->setToolTip(QStringLiteral("%1 m").arg(*radius));
    };
    show();
    // Set after the first show(), so filling in the row cannot write to the game.
    r.slider->onChanged = [&game, radius, show](double v) {
        const int n = int(std::lround(v * kMaxRadiusM));
        // Many positions round to the same metre (0.31 and 0.34 both give 3), so the game is told
        // once per step and not on every movement.
        if (n == *radius) return;
        *radius = n;
        // Puts the slider on the step itself: a drag to 0.34 settles at 0.3.
        show();
        game.setHuntMoveRange(n);
    };
    return r.row;
}

/// The HP threshold, in steps of 5 between 5 and 95, shown only while the HP potion is automatic.
QWidget* hpThresholdRow(game::IsoHuntGame& game, l10n::Lang lang, std::vector<base::Subscription>& subscriptions) {
    const SliderRow r = sliderRow(QStringLiteral("hp-threshold"), QColor::fromRgba(kThresholdRed), lang);
    const QString label = menu_texts::kHpThreshold.in(lang);
    const auto follow = [r, label](const game::AutoPotionSettings& s) {
        // The whole row is hidden, so turning the HP potion off removes the text and the slider
        // together.
        r.row->setVisible(s.hpEnabled);
        r.text->setText(QStringLiteral("%1: %2%").arg(label).arg(s.hpThresholdPct));
        // Inverse of the mapping in onChanged: 50 gives (50 - 5) / 90 = 0.5.
        r.slider->setValue(double(s.hpThresholdPct - kMinThreshold) / (kMaxThreshold - kMinThreshold));
        r.slider->setToolTip(QStringLiteral("%1%").arg(s.hpThresholdPct));
    };
    follow(game.autoPotion.value());
    // The listener holds bare widget pointers, so its subscription goes into the caller's list,
    // which has to end with the sheet.
    subscriptions.push_back(game.autoPotion.listen(follow));
    r.slider->onChanged = [&game](double v) {
        const double raw = kMinThreshold + v * (kMaxThreshold - kMinThreshold);
        // Rounds to the nearest step counted from 5: v = 0.52 gives raw 51.8, then 46.8 / 5 =
        // 9.36, rounded to 9, so n = 50.
        const int n = kMinThreshold + 5 * int(std::lround((raw - kMinThreshold) / 5));
        // Changes a copy of the current settings, so the other potion options keep their values.
        // The row is not touched here; the listener above redraws it.
        game::AutoPotionSettings next = game.autoPotion.value();
        next.hpThresholdPct = n;
        game.autoPotion.setValue(next);
    };
    return r.row;
}

}  // namespace

QCoro::Task<> showAutoAttackSettingsSheet(QWidget* context, game::IsoHuntGame& game) {
    const l10n::Lang lang = game.language.value_or(l10n::Lang::En);
    auto* content = new SheetContent;
    content->setObjectName(QStringLiteral("auto-attack-settings-sheet"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(0);
    const auto close = closerFor(content);
    column->addWidget(new SheetHandle(close));
    column->addSpacing(12);

    auto* titleRow = new QHBoxLayout;
    auto* title = sheetLabel(menu_texts::kAutoAttack.in(lang), 18, QStringLiteral("color: white;"), lang, QFont::Bold);
    title->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(title, 1);
    auto* closeButton = new ui::Button({}, ui::Button::Style::text, Glyph::close);
    closeButton->setObjectName(QStringLiteral("auto-attack-settings-close"));
    closeButton->setColors(Qt::transparent, withAlpha(Qt::white, 0.7));
    closeButton->setToolTip(menu_texts::kClose.in(lang));
    closeButton->setAccessibleName(menu_texts::kClose.in(lang));
    QObject::connect(closeButton, &QAbstractButton::clicked, close);
    titleRow->addWidget(closeButton);
    column->addLayout(titleRow);
    column->addSpacing(12);

    column->addWidget(roamRadiusRow(game, lang));
    column->addSpacing(8);
    column->addWidget(sheetDivider());
    column->addSpacing(8);
    column->addWidget(sheetLabel(menu_texts::kAutoPotion.in(lang), 13, QStringLiteral("color: #FFD740;"), lang, QFont::Bold));
    column->addSpacing(4);
    column->addWidget(autoPotionChipRow(game, content->subscriptions));
    column->addSpacing(8);
    column->addWidget(hpThresholdRow(game, lang, content->subscriptions));
    column->addStretch(1);
    co_await runSheet(context, content, QStringLiteral("autoAttackSettingsSheet"), 0.7);
}

}  // namespace hud
