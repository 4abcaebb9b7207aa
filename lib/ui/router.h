#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "base/subscription.h"
#include "base/value_notifier.h"
#include "ui/route.h"

class QWidget;

namespace ui {

class NavigatorKey;
class NavigatorObserver;

/// A location matched against one route pattern, with the pattern's parameters ("/play/:id").
struct RouteMatch {
    QString location;
    QString pattern;
    std::map<QString, QString> params;

    QString param(const QString& name) const {
        auto it = params.find(name);
        return it == params.end() ? QString() : it->second;
    }
};

/// One location pattern of the router and the page it shows.
struct RouteSpec {
    QString pattern;
    PageTransition transition;
    std::function<QWidget*(const RouteMatch&)> build;
};

/// Where a navigation goes instead, or none to stay; given the matched location of the target (its
/// path without the query, without empty segments and without a trailing slash).
using Redirect = std::function<std::optional<QString>(const QString& location)>;

/// A declarative router over a navigator: maps locations to pages by pattern (":name" segments are
/// parameters), applies the redirect to every navigation and again to each redirect's target, and
/// runs the redirect again for the current location whenever the refresh notifier changes. A location
/// that matches no pattern, or redirects that go round in circles, show the error page.
class Router {
public:
    static constexpr int kRedirectLimit = 5;

    Router(NavigatorKey& navigatorKey, std::vector<RouteSpec> routes, Redirect redirect,
           base::ValueNotifier<int>* refresh, QString initialLocation);
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    /// Shows the initial location in the key's navigator (once it exists).
    void attach();

    /// Replaces the pages with the location's page.
    void go(const QString& location);
    /// Pushes the location's page over the current ones.
    RouteResult push(const QString& location);
    /// Pops the top route of the navigator.
    bool pop();

    /// The location shown by the top page, after redirects.
    QString location() const;

    /// The pattern's parameters when the location matches it.
    static std::optional<RouteMatch> match(const QString& pattern, const QString& location);
    /// The location as a route sees it: "/signup/" and "/login?from=mail" are "/signup" and "/login".
    static QString matchedLocation(const QString& location);
    /// The first route whose pattern matches, in order.
    std::optional<RouteMatch> matchRoute(const QString& location) const;
    /// The location after applying the redirect repeatedly; none when the limit is passed.
    std::optional<QString> resolve(const QString& location) const;

private:
    struct Target {
        QString location;
        RouteOptions options;
        QWidget* page;
    };
    Target build(const QString& requested) const;
    void refreshNow();

    NavigatorKey& key_;
    std::vector<RouteSpec> routes_;
    Redirect redirect_;
    QString initial_;
    std::vector<QString> stack_;  // the locations of the pages, bottom first
    base::Subscription refreshSub_;
};

/// The page shown for a location that matches no route.
QWidget* buildErrorPage(const QString& location);

}  // namespace ui
