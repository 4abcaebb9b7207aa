#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>
#include <tuple>

#include "ui/cached_paint.h"
#include "ui/tween.h"

class QHBoxLayout;

namespace hud {

/// The three looks of a HUD panel: translucent over the world, a control's, or an opaque dialog's.
enum class HudSurfaceVariant { canvas, action, modal };

/// A rounded HUD panel holding one child: a diagonal gradient of its variant, a border in the accent
/// (stronger when emphasized) and a thin highlight along the top edge. A change of accent, variant or
/// emphasis cross-fades over 190 ms.
class HudSurface : public QWidget {
public:
    HudSurface(QWidget* child, QMargins padding, double radius, HudSurfaceVariant variant, QColor accent,
               bool emphasized, QWidget* parent = nullptr);

    void setDecoration(HudSurfaceVariant variant, QColor accent, bool emphasized);
    void setPadding(QMargins padding);
    QWidget* child() const { return child_; }
    QColor accent() const { return accent_; }
    bool emphasized() const { return emphasized_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Decoration {
        HudSurfaceVariant variant;
        QColor accent;
        bool emphasized;
        bool operator==(const Decoration&) const = default;
    };
    void paintDecoration(QPainter& p, const Decoration& d) const;
    void paintSurface(QPainter& p) const;

    QWidget* child_;
    QHBoxLayout* layout_;
    double radius_;
    QColor accent_;
    bool emphasized_;
    Decoration current_;
    Decoration previous_;
    double fade_ = 1;
    ui::Tween tween_;
    ui::CachedPaint<std::tuple<double, Decoration, Decoration>> painted_;
};

}  // namespace hud
