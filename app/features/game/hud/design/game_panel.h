#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>

#include "base/subscription.h"
#include "base/value_notifier.h"
#include "ui/route.h"
#include "ui/tween.h"

class QGraphicsOpacityEffect;

namespace ui {
class Navigator;
}

namespace hud {

class GamePanelShadow;

/// Where a game panel opens: a side panel on wide or landscape screens, else a bottom sheet.
struct GamePanelLayout {
    /// The least distance of a side panel from every edge of the screen.
    static constexpr int kSafeMargin = 12;
    /// At least 600 logical pixels wide, or wider than high.
    static bool usesSidePanel(QSize screen);
    /// 40 % of the screen width, clamped to 320..420.
    static double sideWidth(QSize screen);
    /// The screen height without the top and bottom safe-area insets.
    static double availableHeight(QSize screen, int topInset = 0, int bottomInset = 0);
};

/// Presents game panels and tracks whether any of them is still open.
class GamePanelRoute {
public:
    /// Shows the panel in the navigator, by the navigator's size as a bottom sheet (the panel draws its
    /// own drag handle) or as a side panel: against the right edge, vertically centred, at least 12 px
    /// from every edge, fading in as it slides from 8 % of its width to the right over 280 ms (ease-out
    /// cubic; closing runs it backwards, at once under reduced motion). A tap on the faint barrier closes
    /// either. The result completes with the value the panel closes with (empty when dismissed).
    static ui::RouteResult show(ui::Navigator& navigator, QWidget* panel);
    /// True while any game panel is open.
    static base::ValueNotifier<bool>& panelOpen();

private:
    /// Raises the open flag until `result` completes; the returned result completes after that.
    static ui::RouteResult track(const ui::RouteResult& result);
};

/// The frame of a game panel: a dark vertical gradient with a light hairline border and a soft shadow,
/// rounded on every corner as a side panel and on the top corners only as a bottom sheet. A new size
/// is reached over 280 ms, ease-out cubic (at once under reduced motion).
class GamePanelSurface : public QWidget {
public:
    /// `width` absent: the full width the panel is given.
    GamePanelSurface(std::optional<double> width, double height, bool sidePanel, QWidget* child,
                     QWidget* parent = nullptr);
    ~GamePanelSurface() override;

    /// Moves to the new size (a window resized while the panel is open).
    void setPanelSize(std::optional<double> width, double height);
    /// The size now, on its way to the last one set.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool sidePanel() const { return sidePanel_; }
    /// The frame's outline in its own coordinates.
    QPainterPath shape() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeShadow();

    QPointer<QWidget> child_;
    std::optional<double> width_;
    QSizeF shown_;
    bool sidePanel_;
    ui::Tween tween_;
    QPointer<GamePanelShadow> shadow_;
};

/// Wraps a HUD control that gives way to game panels: while one is open the child fades to
/// `dimmedOpacity`, takes no input and no keyboard focus, leaves the accessibility tree and its
/// animations stand still (`ui::TickerMode`); otherwise it is shown normally.
class GamePanelAwareHudControl : public QWidget {
    Q_OBJECT  // its own class name: assistive technology reaches it through its own interface

public:
    GamePanelAwareHudControl(QWidget* child, double dimmedOpacity, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    /// The opacity shown now (1 at rest).
    double opacity() const { return opacity_; }
    bool dimmed() const { return dimmed_; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow(bool panelOpen);
    void applyOpacity(double value);
    /// Takes the child's focusable widgets out of the focus chain while dimmed, and gives each its own
    /// policy back afterwards.
    void holdFocus(bool hold);

    QWidget* child_;
    double dimmedOpacity_;
    double opacity_ = 1;
    bool dimmed_ = false;
    QGraphicsOpacityEffect* effect_ = nullptr;
    ui::Tween tween_;
    base::Subscription subscription_;
};

}  // namespace hud
