#pragma once

#include <QPointF>
#include <optional>

#include "game2d/text_component.h"
#include "l10n/display_locale.h"

namespace vfx {

/// "CRITICAL!" (Korean players read "치명타!") popping up over a monster: it grows, rises and
/// stays bright until it fades late.
class CritLabelComponent : public game2d::TextComponent {
public:
    static constexpr double kLife = 0.6;
    static constexpr double kRise = 38;
    static constexpr int kPriority = 2097152;

    /// `locale` is the locale of the application's root navigator, when there is one.
    CritLabelComponent(QPointF position, std::optional<l10n::Locale> locale);

    /// "치명타!" for Korean (after mapping deprecated language codes), "CRITICAL!" otherwise.
    static QString critText(const std::optional<l10n::Locale>& locale);

protected:
    QCoro::Task<> onLoad() override;
    void update(double dt) override;

private:
    void applyStyle(double opacity);

    double elapsed_ = 0;
};

}  // namespace vfx
