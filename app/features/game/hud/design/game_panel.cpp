/*
 * Opens game panels as a side panel or a bottom sheet, draws their frame and dims HUD controls
 * meanwhile. Opening a panel raises a shared count and the panelOpen flag; a coroutine lowers them
 * when the route's result arrives and only then passes the result on. Wrapped controls listen to
 * that flag and switch input, focus, animation and accessibility together with their opacity. The
 * frame animates its size hint and keeps a separate shadow widget in step with its own geometry.
 */
#include "features/game/hud/design/game_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QCoro/QCoroTask>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>
#include <algorithm>

#include "features/game/hud/design/game_panel_shadow.h"
#include "features/game/hud/design/hud_motion.h"
#include "ui/navigator.h"
#include "ui/ticker_mode.h"

namespace hud {

namespace {

/// Game panels open now. The flag stays up while any is open: closing the newer of two open panels
/// must not bring the controls back under the older one.
int& openPanels() {
    static int count = 0;
    return count;
}

/// A route's result has one awaiter: the flag is cleared here, then the caller's own result completes.
QCoro::Task<> clearWhenClosed(ui::RouteResult result, std::shared_ptr<ui::RouteResult::State> forwarded) {
    // Both parameters are taken by value, so the coroutine keeps its own copies across the wait,
    // after track has returned.
    const QVariant value = co_await result;
    // The count and the flag change before the forwarded result completes, so a caller resumed by
    // it already reads the new state. With two panels open, closing one leaves the count at 1 and
    // the flag true.
    openPanels() = std::max(0, openPanels() - 1);
    GamePanelRoute::panelOpen().setValue(openPanels() > 0);
    ui::RouteResult::complete(forwarded, value);
}

/// The wrapper as assistive technology sees it: while dimmed it stands invisible and without
/// children, so the control under it is out of the accessibility tree.
class DimmableAccessible : public QAccessibleWidget {
public:
    explicit DimmableAccessible(GamePanelAwareHudControl* control)
        : QAccessibleWidget(control, QAccessible::Grouping), control_(control) {}

    // The child queries below all answer from hidden(), so that a client is never told of a child
    // it then cannot fetch.
    int childCount() const override { return hidden() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return hidden() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return hidden() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return hidden() ? nullptr : QAccessibleWidget::childAt(x, y);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (hidden()) state.invisible = true;
        return state;
    }

private:
    // The guarded pointer turns null when the control is destroyed, and an interface that is still
    // held then answers as not hidden.
    bool hidden() const { return control_ && control_->dimmed(); }
    QPointer<GamePanelAwareHudControl> control_;
};

// Qt offers installed factories objects of other classes too; returning null for them leaves the
// choice to the other factories.
QAccessibleInterface* dimmableAccessible(const QString&, QObject* object) {
    if (auto* control = dynamic_cast<GamePanelAwareHudControl*>(object)) return new DimmableAccessible(control);
    return nullptr;
}

// The dynamic property in which holdFocus keeps a widget's focus policy. Its presence also marks
// the widgets whose policy has to be given back.
constexpr const char* kOwnFocusPolicy = "ownFocusPolicy";

constexpr QRgb kBarrierColor = 0x18000000;
constexpr double kCornerRadius = 20;
constexpr QRgb kShadowColor = 0x52000000;
constexpr double kShadowBlur = 18;
constexpr QPointF kShadowOffset(0, 6);
/// The width a panel without its own width asks for; the bottom sheet gives it the width there is.
constexpr double kFullWidthHint = 360;

}  // namespace

// A 500 x 400 screen gets the side panel because it is wider than high, while 500 x 800 gets the
// bottom sheet.
bool GamePanelLayout::usesSidePanel(QSize screen) {
    return screen.width() >= 600 || screen.width() > screen.height();
}

// A width of 1000 gives 400; a width of 700 would give 280 and is raised to 320.
double GamePanelLayout::sideWidth(QSize screen) { return std::clamp(screen.width() * 0.4, 320.0, 420.0); }

double GamePanelLayout::availableHeight(QSize screen, int topInset, int bottomInset) {
    return screen.height() - topInset - bottomInset;
}

base::ValueNotifier<bool>& GamePanelRoute::panelOpen() {
    static base::ValueNotifier<bool> open{false};
    return open;
}

ui::RouteResult GamePanelRoute::show(ui::Navigator& navigator, QWidget* panel) {
    const QColor barrier = QColor::fromRgba(kBarrierColor);
    // The kind is chosen once, from the navigator's size at this moment.
    if (!GamePanelLayout::usesSidePanel(navigator.size())) {
        return track(navigator.push({.kind = ui::RouteKind::bottomSheet,
                                     .name = QStringLiteral("gamePanel"),
                                     .maxHeightFactor = 1.0,
                                     .dragHandle = false,
                                     .barrierColor = barrier},
                                    panel));
    }
    const int ms = HudMotion::duration(kGamePanelMs);
    return track(navigator.push({.kind = ui::RouteKind::sidePanel,
                                 .name = QStringLiteral("gamePanel"),
                                 .barrierColor = barrier,
                                 .floating = ui::RouteOptions::FloatingPanel{.margin = GamePanelLayout::kSafeMargin,
                                                                             .slide = 0.08,
                                                                             .forwardMs = ms,
                                                                             .reverseMs = ms}},
                                panel));
}

ui::RouteResult GamePanelRoute::track(const ui::RouteResult& result) {
    // The count goes up before the coroutine is called, because a QCoro task runs at once up to
    // its first suspension and must find this panel already counted.
    ++openPanels();
    panelOpen().setValue(true);
    auto forwarded = std::make_shared<ui::RouteResult::State>();
    clearWhenClosed(result, forwarded);
    return ui::RouteResult(forwarded);
}

GamePanelSurface::GamePanelSurface(std::optional<double> width, double height, bool sidePanel, QWidget* child,
                                   QWidget* parent)
    : QWidget(parent), child_(child), width_(width), shown_(width.value_or(kFullWidthHint), height),
      sidePanel_(sidePanel) {
    setObjectName(QStringLiteral("gamePanelSurface"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The route gives the frame its size; the child's least size must not hold it wider or taller.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    if (child) layout->addWidget(child);
}

// The shadow is a child of the frame's parent, so it does not go away with the frame by itself. If
// the parent has deleted it first, the guarded pointer is null and the delete does nothing.
GamePanelSurface::~GamePanelSurface() { delete shadow_.data(); }

void GamePanelSurface::setPanelSize(std::optional<double> width, double height) {
    // The animation starts from the size shown now, so a change halfway through another one goes
    // on without a jump.
    const QSizeF from = shown_;
    const QSizeF to(width.value_or(kFullWidthHint), height);
    width_ = width;
    // An equal size is ignored only at rest: a running animation is heading for another size and
    // has to be replaced.
    if (to == from && !tween_.running()) return;
    tween_.start(0, 1, HudMotion::duration(kGamePanelMs), QEasingCurve::OutCubic, [this, from, to](double t) {
        shown_ = from + (to - from) * t;
        // The size reaches the screen through sizeHint, which the parent's layout asks for again
        // after this call. Going from 320 to 420, t = 0.5 gives 370.
        updateGeometry();
    });
}

QSize GamePanelSurface::sizeHint() const { return shown_.toSize(); }

QPainterPath GamePanelSurface::shape() const {
    // The half-pixel inset lets the 1 px border, which is centred on the path, cover whole pixels
    // and stay inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    if (sidePanel_) {
        shape.addRoundedRect(box, kCornerRadius, kCornerRadius);
        return shape;
    }
    // The bottom corners reach below the box and are cut away: only the top ones are round.
    shape.addRoundedRect(box.adjusted(0, 0, 0, kCornerRadius), kCornerRadius, kCornerRadius);
    QPainterPath clip;
    clip.addRect(box);
    return shape.intersected(clip);
}

bool GamePanelSurface::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        // A shadow must be a sibling of the frame to stack under it, so a new parent needs a new
        // shadow. Without a parent the guarded pointer stays null and placeShadow does nothing.
        delete shadow_.data();
        if (parentWidget())
            shadow_ = new GamePanelShadow(QColor::fromRgba(kShadowColor), kShadowBlur, kShadowOffset, parentWidget());
        placeShadow();
        break;
    case QEvent::Resize:
        // The content stays inside the rounded outline (a row scrolled into a corner is cut there).
        if (child_) child_->setMask(QRegion(shape().toFillPolygon().toPolygon()));
        placeShadow();
        break;
    // Moving, showing, hiding or raising the frame does not carry a sibling along, so each of
    // these events places the shadow again.
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        placeShadow();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void GamePanelSurface::placeShadow() {
    if (shadow_) shadow_->follow(*this, shape());
}

void GamePanelSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = shape();
    QLinearGradient g(QPointF(0, 0), QPointF(0, height()));
    g.setColorAt(0, QColor::fromRgba(0xA61A1D24));
    g.setColorAt(1, QColor::fromRgba(0xB021242C));
    p.fillPath(outline, g);
    p.setPen(QPen(QColor::fromRgba(0x70D8E7F0), 1));
    p.drawPath(outline);
}

GamePanelAwareHudControl::GamePanelAwareHudControl(QWidget* child, double dimmedOpacity, QWidget* parent)
    : QWidget(parent), child_(child), dimmedOpacity_(dimmedOpacity) {
    // The static initialiser installs the accessibility factory once for the whole program, with
    // the first control that is made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(dimmableAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setAttribute(Qt::WA_TranslucentBackground);
    child_->setParent(this);
    child_->move(0, 0);
    resize(child_->size());
    // A control made while a panel is open begins to dim here; with none open, follow returns at
    // once.
    follow(GamePanelRoute::panelOpen().value());
    subscription_ = GamePanelRoute::panelOpen().listen([this](bool open) { follow(open); });
}

QSize GamePanelAwareHudControl::sizeHint() const { return child_->sizeHint(); }

void GamePanelAwareHudControl::resizeEvent(QResizeEvent*) { child_->resize(size()); }

void GamePanelAwareHudControl::follow(bool panelOpen) {
    // Nothing is done when the control is already dimmed, or is undimmed at full opacity. An
    // undimmed control still fading back passes this test and starts its fade again from the
    // opacity it has.
    if (panelOpen == dimmed_ && (opacity_ == 1 || dimmed_)) return;
    // This is set before the accessibility event below, because the interface reads dimmed() to
    // answer as hidden or not.
    dimmed_ = panelOpen;
    child_->setAttribute(Qt::WA_TransparentForMouseEvents, panelOpen);
    ui::TickerMode::setPaused(child_, panelOpen);
    holdFocus(panelOpen);
    // Assistive technology hears that the control left (or came back to) the tree.
    QAccessibleEvent change(this, panelOpen ? QAccessible::ObjectHide : QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&change);
    // Starting from the present opacity makes a quick change turn round smoothly: a panel closed
    // when the fade has reached 0.6 takes the child from 0.6 back to 1.
    tween_.start(opacity_, panelOpen ? dimmedOpacity_ : 1.0, HudMotion::duration(kSurfaceChangeMs),
                 QEasingCurve::OutCubic, [this](double v) { applyOpacity(v); });
}

void GamePanelAwareHudControl::holdFocus(bool hold) {
    QList<QWidget*> widgets = child_->findChildren<QWidget*>();
    // findChildren leaves out the child itself, so it is added by hand.
    widgets.prepend(child_);
    for (QWidget* widget : widgets) {
        // Widgets that never took focus get no property and are left alone on release. A repeated
        // hold does not overwrite a stored policy either, as the widget has NoFocus by then.
        if (hold && widget->focusPolicy() != Qt::NoFocus) {
            widget->setProperty(kOwnFocusPolicy, int(widget->focusPolicy()));
            if (widget->hasFocus()) widget->clearFocus();
            widget->setFocusPolicy(Qt::NoFocus);
        } else if (!hold && widget->property(kOwnFocusPolicy).isValid()) {
            widget->setFocusPolicy(Qt::FocusPolicy(widget->property(kOwnFocusPolicy).toInt()));
            // An invalid variant removes the property, so the next hold stores the policy afresh.
            widget->setProperty(kOwnFocusPolicy, QVariant());
        }
    }
}

void GamePanelAwareHudControl::applyOpacity(double value) {
    opacity_ = value;
    // At full opacity the effect is removed rather than set to 1, so that the child is painted
    // directly again and not through an offscreen image.
    if (value >= 1) {
        if (effect_) child_->setGraphicsEffect(nullptr);  // deletes the effect
        effect_ = nullptr;
        return;
    }
    if (!effect_) {
        effect_ = new QGraphicsOpacityEffect(child_);
        // The child takes ownership of the effect, which is why effect_ is a plain pointer and
        // must be cleared whenever the effect is removed.
        child_->setGraphicsEffect(effect_);
    }
    effect_->setOpacity(value);
}

}  // namespace hud
