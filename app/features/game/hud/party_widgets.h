#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <functional>
#include <utility>

#include "protocol/party_records.h"

class QLabel;

namespace hud {

class HudProgressBar;

/// Calls a copy of `fn`: the call may destroy the object that holds `fn`.
template <typename F, typename... Args>
void callCopy(const F& fn, Args&&... args) {
    F copy = fn;
    copy(std::forward<Args>(args)...);
}

/// Colours of the party HUD.
inline constexpr QRgb kOrangeAccent = 0xFFFFAB40;  // leading
inline constexpr QRgb kTealAccent = 0xFF64FFDA;    // following
inline constexpr QRgb kAmberAccent = 0xFFFFD740;   // Promote
inline constexpr QRgb kRedAccent = 0xFFFF5252;     // Kick

/// The colour of a member's HP bar: green above half, yellow above a quarter, else red.
QColor partyHpColor(double ratio);
/// The member HP bar: 5 px high, no ghost trail, labelled "Party HP".
HudProgressBar* makeMiniHpBar(double ratio, QWidget* parent = nullptr);
/// The lead's leader as shown: the name, or "P" and the session id.
QString leaderShownName(const zone::PartyLeadStateReceived& lead);
/// A Material icon in a label of the given size and colour.
QLabel* partyIconLabel(char16_t glyph, int pixelSize, QColor color, QWidget* parent = nullptr);

/// The party HUD's round 30 px icon button. Active: an accent-tinted face with an accent border,
/// glow and icon; inactive: a faint face with a thin grey border and a grey icon.
class PartyHudIconButton : public QAbstractButton {
public:
    PartyHudIconButton(char16_t icon, QString label, std::function<void()> onTap, bool active = false,
                       QWidget* parent = nullptr);
    bool active() const { return active_; }
    char16_t icon() const { return icon_; }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t icon_;
    bool active_;
};

/// A button drawn by a painter function over its box (the HUD's flat, tinted buttons), with the
/// pressed state dimming it a little.
class PaintedButton : public QAbstractButton {
public:
    using Painter = std::function<void(QPainter&, const QRectF& box)>;
    PaintedButton(QString accessibleLabel, Painter painter, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter_;
};

/// A rounded box filled and bordered in given colours (member rows, avatars, status boxes).
class TintedBox : public QWidget {
public:
    TintedBox(QColor fill, QColor border, double radius, QWidget* parent = nullptr, double borderWidth = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor border_;
    double radius_;
    double borderWidth_;
};

/// A square tile `side` px wide tinted with `accent` (its fill and border at the given alphas), with
/// `inner` centred in it: the party's icon tiles and avatars.
TintedBox* tintedTile(QColor accent, double fillAlpha, double borderAlpha, double radius, int side, QWidget* inner);

/// An area that calls `onTap` when a press is released inside it.
class TapArea : public QWidget {
public:
    explicit TapArea(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    bool pressed_ = false;
};

}  // namespace hud
