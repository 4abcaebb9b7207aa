#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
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

/// Where a game panel opens: a side panel on wide or landscape screens, else a bottom sheet.
struct GamePanelLayout {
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
    /// Shows the panel in the navigator (side panel or bottom sheet by the navigator's size; a panel
    /// draws its own drag handle); the result completes with the value the panel closes with (empty
    /// when dismissed).
    static ui::RouteResult show(ui::Navigator& navigator, QWidget* panel);
    /// True while any game panel is open.
    static base::ValueNotifier<bool>& panelOpen();

private:
    /// Raises the open flag until `result` completes; the returned result completes after that.
    static ui::RouteResult track(const ui::RouteResult& result);
};

/// The frame of a game panel: a dark vertical gradient with a light hairline border, rounded on
/// every corner as a side panel and on the top corners only as a bottom sheet.
class GamePanelSurface : public QWidget {
public:
    /// The panel's width (none: the full width) and height for a screen of a size.
    struct Extent {
        std::optional<double> width;
        double height = 0;
    };
    using Sizing = std::function<Extent(QSize screen)>;

    GamePanelSurface(std::optional<double> width, double height, bool sidePanel, QWidget* child,
                     QWidget* parent = nullptr);
    /// A frame that takes its size from the navigator it opens in, and follows it when the window is
    /// resized while the panel is open.
    GamePanelSurface(Sizing sizing, QSize screen, bool sidePanel, QWidget* child, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(Extent extent);

    std::optional<double> width_;
    double height_ = 0;
    bool sidePanel_;
    Sizing sizing_;
    QPointer<QWidget> screen_;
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
