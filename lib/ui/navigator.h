#pragma once

#include <QPointer>
#include <QWidget>
#include <deque>
#include <memory>
#include <vector>

#include "ui/route.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

namespace ui {

class Navigator;
class PopupLayer;
class RouteHost;
class SnackBarHost;

/// Told about every change of a navigator's stack, synchronously.
class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(const Route& route, const Route* previous) = 0;
    virtual void didPop(const Route& route, const Route* previous) = 0;
    /// A route taken out without being popped (a page replaced by navigation to a location).
    virtual void didRemove(const Route&, const Route*) {}
    /// A popup menu came over the routes (`showPopup`), or was dismissed by a choice or a press
    /// outside it; one whose entry is simply removed is not told.
    virtual void didShowPopup() {}
    virtual void didDismissPopup() {}
};

/// A global handle on one navigator: code outside the widget tree finds it through the key.
class NavigatorKey {
public:
    /// The navigator holding this key, or none while none exists.
    Navigator* currentState() const { return navigator_.data(); }

private:
    friend class Navigator;
    QPointer<Navigator> navigator_;
};

/// Dialogs, sheets and side panels paint their surface in the theme's colour with their kind's corner
/// radius, unless the content asks for its own (a dark sheet) with these two properties.
inline constexpr const char* kSurfaceColorProperty = "surfaceColor";
inline constexpr const char* kSurfaceRadiusProperty = "surfaceRadius";
void setRouteSurface(QWidget* content, const QColor& color, int radius);

/// A widget placed over the routes until its handle goes (a toast, a dock, a hint).
class OverlayEntry {
public:
    OverlayEntry() = default;
    explicit OverlayEntry(QWidget* widget) : widget_(widget) {}
    OverlayEntry(OverlayEntry&&) noexcept = default;
    OverlayEntry& operator=(OverlayEntry&& other) noexcept;
    ~OverlayEntry() { remove(); }
    void remove();
    QWidget* widget() const { return widget_.data(); }

private:
    QPointer<QWidget> widget_;
};

/// The stack of pages, dialogs, bottom sheets and side panels inside the one main window, with the
/// snack bars and overlay entries above them. Every route is a child widget, painted to the theme,
/// so that it can be driven by QTest. The first page can not be popped. Escape or the back key closes
/// the top modal route.
class Navigator : public QWidget {
public:
    explicit Navigator(NavigatorKey* key = nullptr, QWidget* parent = nullptr);
    ~Navigator() override;

    /// The nearest navigator above the widget, or none.
    static Navigator* of(const QWidget* widget);

    void setTheme(const Theme& theme);
    const Theme& theme() const { return theme_; }
    void addObserver(NavigatorObserver* observer);

    /// Shows the content (which the navigator takes over) as a new route on top.
    RouteResult push(RouteOptions options, QWidget* content);
    /// Pushes a page and then removes every route below it (navigation to a location).
    RouteResult replaceAll(RouteOptions options, QWidget* content);
    /// Pops the top route with the result; false when only the first page is left.
    bool pop(QVariant result = {});
    /// Pops routes until the top one is a page.
    void popModals();

    RouteResult showDialog(QWidget* content, QString name = {}, bool barrierDismissible = false);
    RouteResult showModalBottomSheet(QWidget* content, QString name = {}, double maxHeightFactor = 9.0 / 16.0,
                                     bool enableDrag = true);
    RouteResult showSidePanel(QWidget* content, QString name = {});

    /// Shows the snack bar after those before it (each for its duration).
    void showSnackBar(SnackBar snackBar);
    /// Removes the snack bar on screen and the waiting ones.
    void clearSnackBars();
    /// The snack bar on screen, or none.
    QWidget* currentSnackBar() const;

    /// Places the widget over every route until the entry goes.
    OverlayEntry insertOverlay(QWidget* widget);
    /// Makes `layer` (a child of the navigator that places itself) a layer of the top page: it lies over
    /// that page and under everything shown above it (the dialogs, sheets and panels over the page, with
    /// their barriers, the popups and the snack bars).
    void setPageLayer(QWidget* layer);
    /// Places a popup menu over every route, covering the navigator, and tells the observers; they
    /// hear again when it is dismissed. The popup deletes itself once dismissed.
    void showPopup(PopupLayer* popup);

    int depth() const { return int(routes_.size()); }
    const Route* top() const;
    const Route* routeAt(int index) const;
    /// The surface of the route at the index once in place, in the navigator's coordinates: the whole
    /// navigator for a page, the painted box of a dialog, sheet or side panel.
    QRect surfaceAt(int index) const;
    /// True while routes are still running their transitions.
    bool animating() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    /// Escape (or the back key) closes the open popup menu, else the top dialog, sheet or side panel,
    /// wherever the focus is.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class RouteHost;
    friend class PopupLayer;
    struct Entry {
        std::unique_ptr<Route> route;
        RouteHost* host;
    };

    RouteResult add(RouteOptions options, QWidget* content);
    void removeAt(std::size_t index);
    /// Every route's widget, the popped ones still leaving included.
    std::vector<RouteHost*> hosts() const;
    void raiseLayers();
    void popupDismissed();
    /// The popup shown last that is still open, or none.
    PopupLayer* openPopup() const;
    void updatePageVisibility();
    /// True when this navigator lies in a route of an outer navigator that is not its top one.
    bool coveredFromOutside() const;
    /// Keeps a picture of what is on screen under the routes until the new top page has come in.
    void holdReplacedPages();

    /// The replaced pages as they were last shown, under a page that is still coming in: without it
    /// the new page would fade in over the bare background.
    QPointer<QWidget> replacedPages_;

    Theme theme_;
    std::vector<Entry> routes_;
    std::vector<NavigatorObserver*> observers_;
    std::vector<QPointer<QWidget>> overlays_;
    QPointer<QWidget> pageLayer_;
    SnackBarHost* snackBars_ = nullptr;
};

}  // namespace ui
