#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include "l10n/localized_text.h"
#include "ui/tween.h"

class QLabel;
class QGraphicsOpacityEffect;

namespace hud {

class HudSurface;

/// "🛡 {n}s protection" in the display language.
QString spawnProtectionText(l10n::Lang lang, int seconds);

/// A short HUD message: the icon in the accent and the centred, wrapping text on an action panel.
class HudMessage : public QWidget {
public:
    HudMessage(const QString& text, QColor accent, char16_t icon, l10n::Lang lang, QWidget* parent = nullptr);
    QString text() const;
    /// Fits the message to the layer width (32 px clear of each side, at most 420 px).
    void fitTo(int layerWidth);

private:
    QLabel* text_;
    HudSurface* surface_;
};

/// The narration subtitle card: a purple-accented panel with a sparkle and the text, rising in on
/// arrival; it can be dragged, and a release 64 px or more from rest clears the subtitle.
class NarrationSubtitleCard : public QWidget {
public:
    static constexpr double kDismissDistance = 64;

    NarrationSubtitleCard(const QString& text, std::int64_t serial, std::function<void()> onDismiss, l10n::Lang lang,
                          QWidget* parent = nullptr);

    std::int64_t serial() const { return serial_; }
    QPointF dragOffset() const { return dragOffset_; }
    /// The opacity the drag gives: 1 at rest, falling to 0.35 at 128 px.
    double dragOpacity() const;
    QString text() const;
    /// Places the card in a layer: centred, at vertical alignment 0.82, moved by the drag.
    void placeIn(QSize layer);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyOpacity();

    std::int64_t serial_;
    std::function<void()> onDismiss_;
    QLabel* text_;
    QPointF dragOffset_;
    QPointF pressAt_;
    bool dragging_ = false;
    double entry_ = 0;
    QSize layer_;
    QGraphicsOpacityEffect* effect_;
    ui::Tween entryTween_;
    ui::Tween backTween_;
};

}  // namespace hud
