#pragma once

#include <QAbstractButton>

#include "ui/tween.h"

namespace character {

/// One option card of the form's gender choice. The chosen card is tinted with its accent, has a
/// stronger 1.4 border, a glow and an accent dot at its right end; it moves between the two looks over
/// 220 ms and the dot fades over 180 ms. A tap only reports the click: the form decides the choice.
class GenderCard : public QAbstractButton {
public:
    static constexpr int kLookMs = 220;
    static constexpr int kDotMs = 180;

    GenderCard(const QString& label, QColor accent, QWidget* parent = nullptr);

    /// Shows the card as chosen or not: at once the first time, animated afterwards.
    void setSelected(bool selected);
    /// How far the card shows the chosen look, 0 (plain) to 1 (chosen).
    double selection() const { return selection_; }
    /// The accent dot's opacity.
    double dotOpacity() const { return dot_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    /// The check state follows the form's choice, never the tap itself.
    void nextCheckState() override {}

private:
    QColor accent_;
    bool initialised_ = false;
    double selection_ = 0;
    double dot_ = 0;
    ui::Tween lookTween_;
    ui::Tween dotTween_;
};

}  // namespace character
