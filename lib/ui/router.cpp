/*
 * Turns location strings into pages on a navigator and keeps the locations of those pages in
 * stack_. go and push both send the request through build, which applies the redirect, finds the
 * first matching route and has it make its widget, or falls back to the error page. Modal routes
 * get no entry in stack_, so pop has to tell them from pages. Without a navigator go only notes
 * the location, and attach shows it later.
 */
#include "ui/router.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/navigator.h"

namespace ui {

namespace {
QStringList segments(const QString& path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

QString pathOf(const QString& location) {
    const auto cut = location.indexOf(QLatin1Char('?'));
    return cut < 0 ? location : location.left(cut);
}
}  // namespace

// Empty segments fall away in the split, so "//a//b/?x" gives "/a/b" and an empty location gives
// "/".
QString Router::matchedLocation(const QString& location) {
    return QLatin1Char('/') + segments(pathOf(location)).join(QLatin1Char('/'));
}

Router::Router(NavigatorKey& navigatorKey, std::vector<RouteSpec> routes, Redirect redirect,
               base::ValueNotifier<int>* refresh, QString initialLocation)
    : key_(navigatorKey), routes_(std::move(routes)), redirect_(std::move(redirect)), initial_(std::move(initialLocation)) {
    if (refresh) refreshSub_ = refresh->listen([this](const int&) { refreshNow(); });
}

void Router::attach() { go(stack_.empty() ? initial_ : stack_.back()); }

std::optional<RouteMatch> Router::match(const QString& pattern, const QString& location) {
    const QStringList want = segments(pattern);
    const QStringList have = segments(pathOf(location));
    if (want.size() != have.size()) return std::nullopt;
    RouteMatch result{location, pattern, {}};
    // For "/play/:id" and "/play/7?x=1" both sides have two segments: "play" must be equal and
    // params gets id = "7". The result's location keeps the query.
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i].startsWith(QLatin1Char(':')))
            result.params[want[i].mid(1)] = have[i];
        else if (want[i] != have[i])
            return std::nullopt;
    }
    return result;
}

std::optional<RouteMatch> Router::matchRoute(const QString& location) const {
    for (const auto& spec : routes_)
        if (auto m = match(spec.pattern, location)) return m;
    return std::nullopt;
}

std::optional<QString> Router::resolve(const QString& location) const {
    QString current = location;
    // Up to five redirects are followed; the sixth round only has to confirm that the fifth target
    // stays put. If that moves on too, the result is none.
    for (int i = 0; i <= kRedirectLimit; ++i) {
        // The redirect sees the matched location, so "/login?from=mail" and "/signup/" are guarded
        // as the pages they show.
        const auto next = redirect_ ? redirect_(matchedLocation(current)) : std::nullopt;
        if (!next || *next == current) return current;
        current = *next;
    }
    return std::nullopt;
}

Router::Target Router::build(const QString& requested) const {
    const auto resolved = resolve(requested);
    const QString location = resolved.value_or(requested);
    RouteOptions options;
    options.kind = RouteKind::page;
    options.name = location;
    const auto m = resolved ? matchRoute(location) : std::nullopt;
    if (!m) return {location, options, buildErrorPage(location)};
    // A RouteMatch carries only the pattern, so the spec is found again by it; of equal patterns
    // the first wins, as in matchRoute.
    for (const auto& spec : routes_) {
        if (spec.pattern != m->pattern) continue;
        options.transition = spec.transition;
        return {location, options, spec.build(*m)};
    }
    return {location, options, buildErrorPage(location)};
}

void Router::go(const QString& location) {
    Navigator* navigator = key_.currentState();
    const auto resolved = resolve(location).value_or(location);
    // The same single page keeps its state.
    if (navigator && stack_.size() == 1 && stack_.back() == resolved && navigator->depth() > 0) {
        navigator->popModals();
        return;
    }
    if (!navigator) {
        stack_ = {resolved};
        return;
    }
    // The page is built before stack_ changes, so a builder that asks location() still gets the
    // old one.
    Target target = build(location);
    stack_ = {target.location};
    navigator->replaceAll(std::move(target.options), target.page);
}

RouteResult Router::push(const QString& location) {
    Navigator* navigator = key_.currentState();
    if (!navigator) return {};
    Target target = build(location);
    stack_.push_back(target.location);
    return navigator->push(std::move(target.options), target.page);
}

bool Router::pop() {
    Navigator* navigator = key_.currentState();
    if (!navigator) return false;
    // Read before the pop, since afterwards another route is on top.
    const bool topIsPage = navigator->top() && navigator->top()->kind() == RouteKind::page;
    if (!navigator->pop()) return false;
    if (topIsPage && stack_.size() > 1) stack_.pop_back();
    return true;
}

QString Router::location() const { return stack_.empty() ? initial_ : stack_.back(); }

void Router::refreshNow() {
    if (stack_.empty()) return;
    const auto resolved = resolve(stack_.back());
    // Only the top location is checked. While it resolves to itself the pages keep their state; if
    // it now leads elsewhere, go replaces the whole stack, lower pages included.
    if (resolved && *resolved == stack_.back()) return;
    go(stack_.back());
}

QWidget* buildErrorPage(const QString& location) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("errorPage"));
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("Page Not Found"), page);
    auto* detail = new QLabel(location, page);
    for (QLabel* label : {title, detail}) {
        // Plain text keeps a location with angle brackets from being rendered as markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    return page;
}

}  // namespace ui
