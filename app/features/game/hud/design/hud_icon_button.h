#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

#include "features/game/hud/design/hud_button_chrome.h"
#include "features/game/hud/design/hud_glyphs.h"
#include "ui/tap_effect.h"

namespace hud {

/// What a round icon button shows and does.
struct HudIconButtonSpec {
    char16_t icon = 0;
    /// Accessible name; never drawn.
    QString label;
    std::function<void()> onTap;
    int size = 42;
    int iconSize = 19;
    QColor accent;
    bool active = false;
    bool alert = false;
    std::optional<QColor> iconColor;
    QString badge;
    /// The badge pill's colour; else red while alerting, amber otherwise.
    std::optional<QColor> badgeColor;
    bool translucent = false;
    bool raised = false;
    app::UiFeedbackKind feedbackKind = app::UiFeedbackKind::tap;
    /// The face is drawn at this share of `size` (the touch box), about its centre.
    double visualScale = 1.0;
};

/// The colour an icon button draws its icon in: the icon colour when given (always opaque), else
/// the effective accent while active, else the light text colour.
QColor hudIconColor(const HudIconButtonSpec& spec);

/// Paints an icon glyph centred in `box` with the HUD's icon shadow, and a glow when given.
void paintHudIcon(QPainter& painter, const QRectF& box, char16_t glyph, double pixelSize, QColor color,
                  double shadowBlur, std::optional<QColor> glow = std::nullopt);
/// The same for an item's catalog icon, in the font it resolved to.
void paintHudIcon(QPainter& painter, const QRectF& box, const CatalogIcon& icon, double pixelSize, QColor color,
                  double shadowBlur, std::optional<QColor> glow = std::nullopt);

/// A round icon button of the HUD: a button face holding the icon, with an optional badge pill at
/// its top-right corner, pressed through the tap effect. Keyboard focus never lands on it.
class HudIconButton : public app::TapEffect {
public:
    explicit HudIconButton(HudIconButtonSpec spec, QWidget* parent = nullptr);

    const HudIconButtonSpec& spec() const { return spec_; }
    /// Shows new values (the face cross-fades to its new look).
    void setSpec(HudIconButtonSpec spec);
    HudButtonChrome* face() const { return face_; }

private:
    HudButtonChrome* makeFace();
    void paintContent(QPainter& painter, const QRectF& box, double scale) const;
    void tapped();

    HudIconButtonSpec spec_;
    HudButtonChrome* face_;
};

/// The circular attack and utility button: a translucent, raised icon button without badge or
/// alert whose icon is light while idle and in the accent while active.
HudIconButtonSpec gameHudButtonSpec(char16_t icon, QString label, int size, std::optional<int> iconSize,
                                    std::function<void()> onTap, bool active, QColor accent,
                                    std::optional<QColor> iconColor, app::UiFeedbackKind feedback);

/// The zoom button: a translucent raised cyan face with a magnifier over the zoom factor ("2×").
class ZoomHudButton : public app::TapEffect {
public:
    ZoomHudButton(int size, int iconSize, double zoom, QString label, std::function<void()> onTap,
                  QWidget* parent = nullptr);

    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    /// The factor without decimals within 0.01 of a whole number, else with one, then "×".
    static QString zoomText(double zoom);

private:
    int size_;
    int iconSize_;
    double zoom_;
    HudButtonChrome* face_;
};

}  // namespace hud
