#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "ui/tween.h"

class QGraphicsOpacityEffect;

namespace hud {

class HudSurface;
class PlayerFormStage;

/// The top bar's player block: one opaque tap target, a HUD panel holding the current form of the
/// player's status (collapsed or expanded). A new form fades in over 190 ms (ease-out cubic) while a
/// still image of the old one fades out (ease-in cubic, run backwards), and the block's size follows
/// any change over 280 ms (ease-out cubic) from its top-left corner, the form laid out at its final size
/// and clipped meanwhile. Both are instant under reduced motion.
class PlayerBlock : public QWidget {
public:
    static constexpr int kCrossFadeMs = 190;
    static constexpr int kResizeMs = 280;
    static constexpr double kRadius = 12;

    /// `onTap` runs on a completed tap; `onResized` after every change of the block's size.
    PlayerBlock(std::function<void()> onTap, std::function<void()> onResized, QWidget* parent);
    ~PlayerBlock() override;

    /// Shows `form` in place of the current one, in a panel with this padding, accent and emphasis.
    void setForm(QWidget* form, QMargins padding, QColor accent, bool emphasized);
    QWidget* form() const { return form_; }
    HudSurface* surface() const { return surface_; }
    /// Sets the block's width; its height is the form's at that width plus the padding.
    void setBlockWidth(int width);
    /// The size the block is moving to (its size at rest).
    QSize targetSize() const { return target_; }
    /// The opacity of the form coming in (1 at rest) and of the old look going out (0 at rest).
    double incomingOpacity() const;
    double outgoingOpacity() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class PlayerFormStage;
    /// Moves toward the size the form needs now, animated while the block is on screen.
    void retarget();
    /// The form's height at a width, once the form has laid itself out at that width.
    int measureForm(int width);
    void applySize(QSize size);
    void applyFade(double progress);
    void finishFade();

    std::function<void()> onTap_;
    std::function<void()> onResized_;
    PlayerFormStage* stage_;
    HudSurface* surface_ = nullptr;
    QPointer<QWidget> form_;
    QPointer<QGraphicsOpacityEffect> fadeIn_;
    QMargins padding_;
    int blockWidth_ = 0;
    QSize target_;
    double fade_ = 1;
    ui::Tween fadeTween_;
    ui::Tween sizeTween_;
};

}  // namespace hud
