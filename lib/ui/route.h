#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <coroutine>
#include <memory>
#include <optional>



namespace ui {

/// What a route is; every kind is modal (it covers what is below it until popped).
enum class RouteKind { page, dialog, bottomSheet, sidePanel };

/// How a page comes in and goes out.
struct PageTransition {
    enum class Style { fade, standard };
    Style style = Style::standard;
    int forwardMs = 300;
    int reverseMs = 300;
    QEasingCurve::Type curve = QEasingCurve::OutCubic;

    /// Fades in along an ease-out curve: 180 ms in, 150 ms out.
    static PageTransition entryFade() { return {Style::fade, 180, 150, QEasingCurve::OutCubic}; }
    /// The desktop's default page transition: a fade with a short rise.
    static PageTransition standard() { return {}; }
};

/// How a route is shown.
struct RouteOptions {
    RouteKind kind = RouteKind::page;
    /// A page's location or a dialog's name (for observers and tests).
    QString name;
    PageTransition transition = PageTransition::standard();
    /// Dialogs, sheets and side panels: whether a tap on the barrier outside them pops them.
    bool barrierDismissible = true;
    /// Bottom sheets: the largest share of the navigator's height they take.
    double maxHeightFactor = 9.0 / 16.0;
    /// Bottom sheets: whether dragging them down closes them.
    bool enableDrag = true;
    /// Bottom sheets: a draggable height instead of the content's. The sheet opens at `initialExtent`
    /// of the navigator's height and a drag moves it between `minExtent` and `maxExtent`; dragged well
    /// below its least height it closes. None: the content's height, up to `maxHeightFactor`.
    struct Extents {
        double initialExtent;
        double minExtent;
        double maxExtent;
    };
    std::optional<Extents> extents = std::nullopt;
    /// Bottom sheets: whether the route draws its drag handle above the content; off for content that
    /// draws its own, so that the sheet shows one.
    bool dragHandle = true;
    /// Modal kinds: the colour of the barrier once in place; none for the theme's dimming.
    std::optional<QColor> barrierColor = std::nullopt;
    /// Side panels: a panel that floats inside a margin instead of running the full height against the
    /// right edge, fading in as it slides the given share of its width into place.
    struct FloatingPanel {
        /// The least distance of the panel from every edge; within it the panel keeps its content's size,
        /// stands against the right and is centred vertically.
        int margin;
        /// The share of its width the panel starts to the right of its place.
        double slide;
        int forwardMs;
        int reverseMs;
    };
    std::optional<FloatingPanel> floating = std::nullopt;
    /// Pages: whether the page covers what lies under it. A page that is not opaque paints no
    /// background and leaves the routes below it visible (and running) through its clear parts.
    bool opaque = true;
};

/// The result a route was popped with, awaitable (`QVariant r = co_await navigator.showDialog(...)`).
/// A route removed without a result, or whose navigator went away, completes with an empty value.
class RouteResult {
public:
    struct State {
        std::optional<QVariant> value;
        std::coroutine_handle<> waiter;
    };

    RouteResult() : state_(std::make_shared<State>()) {}
    explicit RouteResult(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool done() const { return state_->value.has_value(); }
    bool await_ready() const noexcept { return state_->value.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { state_->waiter = handle; }
    QVariant await_resume() const { return state_->value.value_or(QVariant()); }

    /// Sets the value once; a waiting coroutine resumes on a later turn of the loop.
    static void complete(const std::shared_ptr<State>& state, QVariant value);

private:
    std::shared_ptr<State> state_;
};

/// One entry of a navigator's stack: its options, its content and its pending result.
class Route {
public:
    Route(RouteOptions options, QWidget* content)
        : options_(std::move(options)), content_(content), result_(std::make_shared<RouteResult::State>()) {}

    RouteKind kind() const { return options_.kind; }
    const QString& name() const { return options_.name; }
    const RouteOptions& options() const { return options_; }
    bool isModal() const { return true; }
    QWidget* content() const { return content_; }
    RouteResult result() const { return RouteResult(result_); }

private:
    friend class Navigator;
    RouteOptions options_;
    QPointer<QWidget> content_;
    std::shared_ptr<RouteResult::State> result_;
};

}  // namespace ui
