#include "ui/navigator.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/motion.h"
#include "ui/popup_layer.h"
#include "ui/tween.h"

namespace ui {

namespace {
constexpr int kDialogMinWidth = 280;
constexpr int kDialogMaxWidth = 560;
constexpr int kDialogPadding = 24;
constexpr int kSheetHandle = 24;
constexpr int kSheetMaxWidth = 640;
constexpr int kPanelWidth = 360;
constexpr int kBarrierAlpha = 138;  // black at 54 %
constexpr int kModalForwardMs = 200;
constexpr int kModalReverseMs = 150;

/// The key that closes the top dialog, sheet or side panel: Escape, or the platform's back key.
bool isCloseKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Escape || key == Qt::Key_Back;
}
}  // namespace

/// The widget of one route: fills the navigator, paints the barrier and the surface of a modal kind,
/// places the content and runs the route's transition (progress 0 = off screen, 1 = in place).
class RouteHost : public QWidget {
public:
    // Keeps a copy of what it needs, so that it can finish its exit after the route is gone.
    RouteHost(Navigator* navigator, const Route& route)
        : QWidget(navigator), navigator_(navigator), route_(&route), options_(route.options()), content_(route.content()),
          extent_(options_.extents ? options_.extents->initialExtent : 0) {
        setObjectName(QStringLiteral("route:") + route.name());
        content_->setParent(this);
        // On a dark surface of its own (the route's, or the background it fills) the content's text actions
        // take the light tone of the primary.
        QColor surface = content_->property(kSurfaceColorProperty).value<QColor>();
        if (!surface.isValid() && content_->autoFillBackground()) surface = content_->palette().color(QPalette::Window);
        if (surface.isValid() && surface.alpha() > 0 && surface.lightness() < 128)
            content_->setPalette(onDarkSurface(content_->palette()));
        content_->installEventFilter(this);
        content_->show();
        setGeometry(navigator->rect());
    }

    bool isPage() const { return options_.kind == RouteKind::page; }
    bool exiting() const { return exiting_; }
    bool animating() const { return tween_.running(); }
    /// Where the surface stands once the route is in place (no transition or drag offset).
    QRect restingSurface() const { return isPage() ? navigator_->rect().translated(-pos()) : surfaceRect(1.0, 0); }

    void enter() {
        const int ms = isPage()              ? options_.transition.forwardMs
                       : options_.floating ? options_.floating->forwardMs
                                           : kModalForwardMs;
        run(0, 1, ms, [this] {
            dropOpacityEffect();
            navigator_->updatePageVisibility();
        });
    }

    void exit(std::function<void()> done) {
        exiting_ = true;
        route_ = nullptr;
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const int ms = isPage()              ? options_.transition.reverseMs
                       : options_.floating ? options_.floating->reverseMs
                                           : kModalReverseMs;
        // Run backwards from where it stands, the out-curve leaves as its mirror: an ease-in.
        run(progress_, 0, ms, std::move(done));
    }

    void relayout() {
        // A page rises as a whole, route and content together: the toolkit moves an opaque widget that
        // moves inside its parent by shifting its pixels on screen, which under the fade's effect would
        // drag the picture under the page along with it.
        setGeometry(navigator_->rect().translated(0, isPage() ? pageRise() : 0));
        QWidget* content = content_.data();
        if (!content) return;
        const QRect area = surfaceRect();
        const int inset = options_.kind == RouteKind::dialog ? kDialogPadding : 0;
        content->setGeometry(area.adjusted(inset, inset + handleSpace(), -inset, -inset));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (isPage()) {
            // An opaque page's background lies under the page alone: where a rising page has not yet
            // come, what is under the route shows instead of a strip of bare background.
            if (options_.opaque) QPainter(this).fillRect(rect(), palette().brush(backgroundRole()));
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor barrier = options_.barrierColor.value_or(QColor(0, 0, 0, kBarrierAlpha));
        barrier.setAlphaF(barrier.alphaF() * std::clamp(progress_, 0.0, 1.0));
        p.fillRect(rect(), barrier);
        const ColorScheme& c = navigator_->theme().colors;
        const QRectF area = surfaceRect();
        QPainterPath path;
        const QWidget* content = content_.data();
        const int ownRadius = content ? content->property(kSurfaceRadiusProperty).toInt() : 0;
        const QColor ownColor = content ? content->property(kSurfaceColorProperty).value<QColor>() : QColor();
        const double radius = ownRadius > 0 ? ownRadius : options_.kind == RouteKind::sidePanel ? 16 : 28;
        path.addRoundedRect(area.adjusted(0, 0, 0, options_.kind == RouteKind::bottomSheet ? radius : 0), radius,
                            radius);
        p.fillPath(path, ownColor.isValid() ? ownColor : c.surface);
        if (options_.kind == RouteKind::bottomSheet && options_.enableDrag && options_.dragHandle) {
            const QRectF handle(area.center().x() - 16, area.top() + 10, 32, 4);
            // On a dark surface of the content's own the theme's handle colour would not show.
            const QColor surface = ownColor.isValid() ? ownColor : c.surface;
            p.setBrush(surface.lightness() < 128 ? QColor(255, 255, 255, 102) : c.onSurfaceVariant);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(handle, 2, 2);
        }
    }

    void resizeEvent(QResizeEvent*) override { relayout(); }

    /// The content asked for another size (its size hint changed): the surface follows it.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest && !isPage()) {
            relayout();
            update();
        }
        return QWidget::event(event);
    }

    /// A dialog or sheet follows its content's size: a row shown or hidden inside it (a setting
    /// that appears with its switch) resizes the surface instead of running past its edge.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == content_ && event->type() == QEvent::LayoutRequest && !isPage()) {
            relayout();
            update();
        }
        return QWidget::eventFilter(watched, event);
    }

    // A close key that the content left alone closes a modal route.
    void keyPressEvent(QKeyEvent* event) override {
        if (!isPage() && !exiting_ && isCloseKey(event)) {
            event->accept();
            popSelf();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (isPage() || exiting_) return;
        event->accept();
        const QPoint pos = event->position().toPoint();
        if (!surfaceRect().contains(pos)) {
            barrierPress_ = true;
            return;
        }
        if (options_.kind == RouteKind::bottomSheet && options_.enableDrag) {
            dragStartY_ = pos.y();
            dragStartExtent_ = extent_;
            dragging_ = true;
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_) return;
        const int moved = int(event->position().y()) - dragStartY_;
        if (options_.extents && height() > 0) {
            // The sheet's height follows the drag within its extents; what goes below the least
            // height moves the sheet down towards closing.
            const double wanted = dragStartExtent_ - double(moved) / height();
            extent_ = std::clamp(wanted, options_.extents->minExtent, options_.extents->maxExtent);
            dragOffset_ = std::max(0, int((options_.extents->minExtent - wanted) * height()));
        } else {
            dragOffset_ = std::max(0, moved);
        }
        relayout();
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (barrierPress_) {
            barrierPress_ = false;
            if (!surfaceRect().contains(event->position().toPoint()) && options_.barrierDismissible)
                popSelf();
            return;
        }
        if (!dragging_) return;
        dragging_ = false;
        // Dragged past a third of its height: closes; otherwise springs back.
        if (dragOffset_ > sheetHeight() / 3) {
            popSelf();
            return;
        }
        const int from = dragOffset_;
        dragTween_.start(from, 0, kModalReverseMs, QEasingCurve::OutCubic, [this](double v) {
            dragOffset_ = int(v);
            relayout();
            update();
        });
    }

private:
    void popSelf() {
        if (route_ && navigator_->top() == route_) navigator_->pop();
    }

    /// The strip above a bottom sheet's content that holds the route's own drag handle.
    int handleSpace() const {
        return options_.kind == RouteKind::bottomSheet && options_.dragHandle ? kSheetHandle : 0;
    }

    int sheetHeight() const {
        if (options_.extents) return int(height() * extent_);
        const QWidget* content = content_.data();
        const int wanted = (content ? content->sizeHint().height() : 0) + handleSpace();
        const int limit = int(height() * options_.maxHeightFactor);
        return std::min(wanted, limit);
    }

    QRect surfaceRect() const { return surfaceRect(progress_, dragOffset_); }

    /// How far below its place a page stands while it comes in or goes out.
    int pageRise() const {
        if (options_.transition.style != PageTransition::Style::standard) return 0;
        return int((1.0 - std::clamp(progress_, 0.0, 1.0)) * navigator_->height() * 0.05);
    }

    QRect surfaceRect(double progress, int dragOffset) const {
        const QWidget* content = content_.data();
        const QSize hint = content ? content->sizeHint().expandedTo(QSize(0, 0)) : QSize();
        const double hidden = 1.0 - std::clamp(progress, 0.0, 1.0);
        switch (options_.kind) {
        case RouteKind::page:
            return rect();  // the route itself rises
        case RouteKind::dialog: {
            // The content's own minimum counts: a content laid out narrower than its minimum would
            // keep its width and run past the surface's right edge.
            const QSize least = content ? content->minimumSize().expandedTo(content->minimumSizeHint()) : QSize();
            const int wanted = std::max(hint.width(), least.width()) + 2 * kDialogPadding;
            const int w = std::clamp(wanted, kDialogMinWidth,
                                     std::max(kDialogMinWidth, std::min(kDialogMaxWidth, width() - 80)));
            int contentHeight = std::max(hint.height(), least.height());
            if (content && content->hasHeightForWidth())
                contentHeight = std::max(contentHeight, content->heightForWidth(w - 2 * kDialogPadding));
            const int h = std::min(contentHeight + 2 * kDialogPadding, height() - 48);
            return QRect((width() - w) / 2, (height() - h) / 2, w, h);
        }
        case RouteKind::bottomSheet: {
            const int w = std::min(width(), kSheetMaxWidth);
            const int h = sheetHeight();
            const int y = height() - h + int(hidden * h) + dragOffset;
            return QRect((width() - w) / 2, y, w, h);
        }
        case RouteKind::sidePanel: {
            if (const auto& floating = options_.floating) {
                const int m = floating->margin;
                const int w = std::clamp(hint.width(), 0, std::max(0, width() - 2 * m));
                const int h = std::clamp(hint.height(), 0, std::max(0, height() - 2 * m));
                const int slide = int(std::lround(hidden * floating->slide * w));
                return QRect(width() - m - w + slide, (height() - h) / 2, w, h);
            }
            const int w = std::min(width(), std::max(kPanelWidth, hint.width()));
            return QRect(width() - w + int(hidden * w), 0, w, height());
        }
        }
        return rect();
    }

    void run(double from, double to, int ms, std::function<void()> done) {
        const bool fades = isPage() || options_.kind == RouteKind::dialog || options_.floating.has_value();
        if (fades && !graphicsEffect() && !Motion::reduced() && fadeDrawable())
            setGraphicsEffect(new QGraphicsOpacityEffect(this));
        tween_.start(
            from, to, ms, options_.transition.curve,
            [this](double v) {
                progress_ = v;
                if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) {
                    // Content may arrive during the transition: the fade ends when it cannot draw it.
                    if (fadeDrawable())
                        effect->setOpacity(v);
                    else
                        dropOpacityEffect();
                }
                relayout();
                update();
            },
            std::move(done));
    }

    /// Whether the fade can draw the route: its effect draws everything inside into an image, which
    /// breaks painting when something inside has an effect of its own (effects do not nest) and shows
    /// an OpenGL surface blank. Such a route moves without fading.
    bool fadeDrawable() const {
        for (const QWidget* widget : findChildren<QWidget*>()) {
            const QGraphicsEffect* effect = widget->graphicsEffect();
            if ((effect && effect->isEnabled()) || widget->inherits("QOpenGLWidget")) return false;
        }
        return true;
    }

    void dropOpacityEffect() { setGraphicsEffect(nullptr); }

    Navigator* navigator_;
    const Route* route_;  // only compared, never read; none once the route is popped
    RouteOptions options_;
    QPointer<QWidget> content_;
    Tween tween_;
    Tween dragTween_;
    double progress_ = 0;
    bool exiting_ = false;
    bool barrierPress_ = false;
    bool dragging_ = false;
    int dragStartY_ = 0;
    int dragOffset_ = 0;
    double extent_ = 0;
    double dragStartExtent_ = 0;
};

OverlayEntry& OverlayEntry::operator=(OverlayEntry&& other) noexcept {
    if (this != &other) {
        remove();
        widget_ = std::move(other.widget_);
    }
    return *this;
}

void OverlayEntry::remove() {
    delete widget_.data();
    widget_ = nullptr;
}

Navigator::Navigator(NavigatorKey* key, QWidget* parent)
    : QWidget(parent), theme_(Theme::fromSeed(palette().color(QPalette::Highlight))) {
    setObjectName(QStringLiteral("navigator"));
    if (key) key->navigator_ = this;
    snackBars_ = new SnackBarHost(this);
    // The close key reaches the top route wherever the focus is (a page below may hold it).
    QCoreApplication::instance()->installEventFilter(this);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    if (!isCloseKey(event)) return QWidget::eventFilter(watched, event);
    const auto* target = qobject_cast<const QWidget*>(watched);
    // An open popup menu is the topmost thing on screen: the key closes it, and only it.
    if (PopupLayer* popup = openPopup(); popup && target && target->window() == window()) {
        event->accept();
        popup->dismiss();
        return true;
    }
    if (routes_.empty()) return QWidget::eventFilter(watched, event);
    const Entry& topEntry = routes_.back();
    if (target == nullptr || topEntry.route->kind() == RouteKind::page || coveredFromOutside()) return false;
    const bool inside = target == this || isAncestorOf(target) || target == window();
    // Keys inside the top route go their normal way: its content first, then its host.
    if (!inside || topEntry.host == target || topEntry.host->isAncestorOf(target)) return false;
    event->accept();
    pop();
    return true;
}

bool Navigator::coveredFromOutside() const {
    for (const QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        const auto* outer = dynamic_cast<const Navigator*>(w);
        if (outer == nullptr || outer->routes_.empty()) continue;
        if (!outer->routes_.back().host->isAncestorOf(this)) return true;
    }
    return false;
}

Navigator::~Navigator() {
    delete snackBars_;
    snackBars_ = nullptr;
    for (auto& entry : routes_) RouteResult::complete(entry.route->result_, {});
}

Navigator* Navigator::of(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* navigator = dynamic_cast<Navigator*>(w)) return navigator;
    return nullptr;
}

void Navigator::setTheme(const Theme& theme) {
    theme_ = theme;
    setPalette(theme.palette());
    update();
}

void Navigator::addObserver(NavigatorObserver* observer) { observers_.push_back(observer); }

RouteResult Navigator::add(RouteOptions options, QWidget* content) {
    auto route = std::make_unique<Route>(std::move(options), content);
    RouteResult result = route->result();
    auto* host = new RouteHost(this, *route);
    const Route* previous = top();
    routes_.push_back({std::move(route), host});
    host->show();
    raiseLayers();
    host->enter();
    content->setFocus();
    const Route& pushed = *routes_.back().route;
    for (auto* observer : observers_) observer->didPush(pushed, previous);
    return result;
}

RouteResult Navigator::push(RouteOptions options, QWidget* content) {
    RouteResult result = add(std::move(options), content);
    updatePageVisibility();
    return result;
}

RouteResult Navigator::replaceAll(RouteOptions options, QWidget* content) {
    holdReplacedPages();
    RouteResult result = add(std::move(options), content);
    while (routes_.size() > 1) removeAt(0);
    updatePageVisibility();
    return result;
}

namespace {
/// A still picture of replaced pages, lying under every route.
class ReplacedPages : public QWidget {
public:
    ReplacedPages(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
        setObjectName(QStringLiteral("replacedPages"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(rect(), picture_); }

private:
    QPixmap picture_;
};
}  // namespace

void Navigator::holdReplacedPages() {
    delete replacedPages_.data();
    // Under reduced motion the new page is in place at once; with nothing shown there is nothing to keep.
    if (Motion::reduced() || routes_.empty() || !isVisible() || size().isEmpty()) return;
    auto* held = new ReplacedPages(grab(), this);
    held->lower();
    held->show();
    replacedPages_ = held;
}

void Navigator::removeAt(std::size_t index) {
    Entry entry = std::move(routes_[index]);
    routes_.erase(routes_.begin() + std::ptrdiff_t(index));
    snackBars_->layout();
    const Route* previous = index > 0 ? routes_[index - 1].route.get() : nullptr;
    for (auto* observer : observers_) observer->didRemove(*entry.route, previous);
    RouteResult::complete(entry.route->result_, {});
    delete entry.host;
}

bool Navigator::pop(QVariant result) {
    if (routes_.empty()) return false;
    if (routes_.size() == 1 && routes_.back().route->kind() == RouteKind::page) return false;
    Entry entry = std::move(routes_.back());
    routes_.pop_back();
    updatePageVisibility();
    snackBars_->layout();
    for (auto* observer : observers_) observer->didPop(*entry.route, top());
    RouteResult::complete(entry.route->result_, std::move(result));
    RouteHost* host = entry.host;
    host->exit([host] {
        host->hide();
        host->deleteLater();
    });
    return true;
}

void Navigator::popModals() {
    while (top() && top()->kind() != RouteKind::page) pop();
}

RouteResult Navigator::showDialog(QWidget* content, QString name, bool barrierDismissible) {
    RouteOptions options;
    options.kind = RouteKind::dialog;
    options.name = std::move(name);
    options.barrierDismissible = barrierDismissible;
    return push(std::move(options), content);
}

RouteResult Navigator::showModalBottomSheet(QWidget* content, QString name, double maxHeightFactor,
                                            bool enableDrag) {
    RouteOptions options;
    options.kind = RouteKind::bottomSheet;
    options.name = std::move(name);
    options.maxHeightFactor = maxHeightFactor;
    options.enableDrag = enableDrag;
    return push(std::move(options), content);
}

RouteResult Navigator::showSidePanel(QWidget* content, QString name) {
    RouteOptions options;
    options.kind = RouteKind::sidePanel;
    options.name = std::move(name);
    return push(std::move(options), content);
}

void Navigator::showSnackBar(SnackBar snackBar) { snackBars_->show(std::move(snackBar)); }
void Navigator::clearSnackBars() { snackBars_->clear(); }
QWidget* Navigator::currentSnackBar() const { return snackBars_->current(); }

OverlayEntry Navigator::insertOverlay(QWidget* widget) {
    widget->setParent(this);
    widget->show();
    widget->raise();
    overlays_.emplace_back(widget);
    return OverlayEntry(widget);
}

void Navigator::showPopup(PopupLayer* popup) {
    popup->setParent(this);
    popup->setGeometry(rect());
    popup->shownBy_ = this;
    popup->show();
    popup->raise();
    overlays_.emplace_back(popup);
    for (auto* observer : observers_) observer->didShowPopup();
}

PopupLayer* Navigator::openPopup() const {
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        auto* popup = dynamic_cast<PopupLayer*>(it->data());
        if (popup && !popup->dismissed_ && popup->isVisible()) return popup;
    }
    return nullptr;
}

void Navigator::popupDismissed() {
    for (auto* observer : observers_) observer->didDismissPopup();
}

const Route* Navigator::top() const { return routes_.empty() ? nullptr : routes_.back().route.get(); }

const Route* Navigator::routeAt(int index) const {
    return index >= 0 && index < depth() ? routes_[std::size_t(index)].route.get() : nullptr;
}

QRect Navigator::surfaceAt(int index) const {
    if (index < 0 || index >= depth()) return {};
    const RouteHost* host = routes_[std::size_t(index)].host;
    return host->restingSurface().translated(host->pos());
}

bool Navigator::animating() const {
    // Popped routes are no longer in the stack but still run their exit.
    for (const RouteHost* host : hosts())
        if (host->animating()) return true;
    return false;
}

void Navigator::resizeEvent(QResizeEvent*) {
    if (replacedPages_) replacedPages_->setGeometry(rect());
    for (RouteHost* host : hosts()) host->relayout();
    snackBars_->layout();
}

std::vector<RouteHost*> Navigator::hosts() const {
    std::vector<RouteHost*> result;
    for (QObject* child : children())
        if (auto* host = dynamic_cast<RouteHost*>(child)) result.push_back(host);
    return result;
}

void Navigator::setPageLayer(QWidget* layer) {
    pageLayer_ = layer;
    layer->setParent(this);
    raiseLayers();
}

void Navigator::raiseLayers() {
    if (QWidget* layer = pageLayer_.data()) {
        // Right above the top page: under whatever widget comes after that page.
        layer->raise();
        const auto topPage = std::find_if(routes_.rbegin(), routes_.rend(),
                                          [](const Entry& e) { return e.route->kind() == RouteKind::page; });
        if (topPage != routes_.rend()) {
            const QObjectList& order = children();
            const qsizetype page = order.indexOf(topPage->host);
            for (qsizetype i = page + 1; page >= 0 && i < order.size(); ++i) {
                auto* above = qobject_cast<QWidget*>(order[i]);
                if (above && above != layer) {
                    layer->stackUnder(above);
                    break;
                }
            }
        }
    }
    std::erase_if(overlays_, [](const QPointer<QWidget>& w) { return w.isNull(); });
    for (auto& overlay : overlays_) overlay->raise();
    snackBars_->layout();
}

void Navigator::updatePageVisibility() {
    // Pages under the top opaque page are hidden; everything from that page up stays visible.
    std::size_t topPage = 0;
    for (std::size_t i = 0; i < routes_.size(); ++i)
        if (routes_[i].route->kind() == RouteKind::page && routes_[i].route->options().opaque) topPage = i;
    for (std::size_t i = 0; i < routes_.size(); ++i) routes_[i].host->setVisible(i >= topPage);
    // A page being covered stays visible until the page over it has come in.
    if (topPage > 0 && routes_[topPage].host->animating()) routes_[topPage - 1].host->setVisible(true);
    // Replaced pages are shown as they were until the page that replaced them has come in.
    if (replacedPages_ && !(topPage < routes_.size() && routes_[topPage].host->animating()))
        delete replacedPages_.data();
}

void setRouteSurface(QWidget* content, const QColor& color, int radius) {
    content->setProperty(kSurfaceColorProperty, color);
    content->setProperty(kSurfaceRadiusProperty, radius);
}

}  // namespace ui
