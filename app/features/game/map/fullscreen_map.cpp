/*
 * Shows a pannable, zoomable map as a page over the game and turns taps into zone selection or
 * movement. Timer ticks, view changes, selection and layout all lead to rebuild, which hands the
 * viewer a fresh painter made from the current game state. Selecting a zone creates its card, and
 * deselecting deletes it. Both ways of starting a walk end in close, which stops the updates
 * before popping the route; closed_ then blocks further taps and moves.
 */
#include "features/game/map/fullscreen_map.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/map/map_viewer.h"
#include "features/game/map/mini_icon_button.h"
#include "features/game/map/zone_info_card.h"
#include "ui/fonts.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace game_map {

namespace {

using l10n::LocalizedText;

constexpr LocalizedText kHint{.en = "Tap a zone to see its monsters; tap empty space to move there",
                              .ko = "지역을 탭하면 등장 몬스터를 보고, 빈 곳을 탭하면 그곳으로 이동합니다",
                              .ja = "地域をタップすると出現モンスターを確認、空白をタップするとその地点へ移動します",
                              .zh = "点击区域查看出现的怪物，点击空白处移动到该地点"};
constexpr LocalizedText kZoomIn{.en = "Zoom in", .ko = "확대", .ja = "拡大", .zh = "放大"};
constexpr LocalizedText kZoomOut{.en = "Zoom out", .ko = "축소", .ja = "縮小", .zh = "缩小"};
constexpr LocalizedText kResetView{.en = "Reset view", .ko = "초기화", .ja = "リセット", .zh = "重置"};
constexpr LocalizedText kCloseMap{.en = "Close", .ko = "닫기", .ja = "閉じる", .zh = "关闭"};

// Alpha comes first in a QRgb: 0xB3 is 179 of 255, about 70% opaque, so the game stays visible
// behind the map.
constexpr QRgb kScrim = 0xB3090910;
constexpr char16_t kZoomInGlyph = 0xe8ff;
constexpr char16_t kZoomOutGlyph = 0xe900;

/// A label for every hunting-zone box that has a point of interest of the same id.
std::vector<ZoneLabel> zoneLabels(l10n::Lang lang) {
    std::vector<ZoneLabel> labels;
    for (const nav::MobZoneBox& box : nav::kMobZoneBoxes()) {
        // A box without a matching point of interest gets no label, since both position and name
        // come from that point.
        if (const std::optional<nav::Poi> poi = nav::poiById(box.id))
            labels.push_back({QPointF(poi->x, poi->y), poi->displayName(lang), poi->id});
    }
    return labels;
}

}  // namespace

FullscreenMinimap::FullscreenMinimap(game::IsoHuntGame& game, QWidget* parent)
    : QWidget(parent), game_(game), lang_(game.language.value_or(l10n::Lang::En)) {
    setObjectName(QStringLiteral("fullscreen-map"));
    setFocusPolicy(Qt::StrongFocus);
    viewer_ = new MapViewer(this);
    viewer_->onTap = [this](QPointF at) { tapMap(at); };
    viewer_->onTransformChanged = [this] { rebuild(); };

    hint_ = new QLabel(kHint.in(lang_), this);
    hint_->setObjectName(QStringLiteral("map-hint"));
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    hint_->setFont(ui::Fonts::text(l10n::langCode(lang_), 13));
    hint_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 204); background: transparent;"));
    // Taps on the hint text go through to the map under it.
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);

    zoomIn_ = new MiniIconButton(kZoomInGlyph, kZoomIn.in(lang_), this);
    zoomIn_->setObjectName(QStringLiteral("map-zoom-in"));
    connect(zoomIn_, &QAbstractButton::clicked, this, [this] { zoomAtCenter(kZoomStep); });
    zoomOut_ = new MiniIconButton(kZoomOutGlyph, kZoomOut.in(lang_), this);
    zoomOut_->setObjectName(QStringLiteral("map-zoom-out"));
    connect(zoomOut_, &QAbstractButton::clicked, this, [this] { zoomAtCenter(1 / kZoomStep); });
    reset_ = new MiniIconButton(hud::Glyph::autorenew, kResetView.in(lang_), this);
    reset_->setObjectName(QStringLiteral("map-zoom-reset"));
    connect(reset_, &QAbstractButton::clicked, this, [this] { resetZoom(); });
    auto* closeButton = new PlainIconButton(hud::Glyph::close, 44, 28, 0xFFFFFFFF, kCloseMap.in(lang_), this);
    closeButton->setObjectName(QStringLiteral("map-close"));
    connect(closeButton, &QAbstractButton::clicked, this, [this] { close(); });
    close_ = closeButton;

    // Gives the viewer its first painter at once instead of after the first 120 ms tick.
    rebuild();
    // The player's dot and path follow the walk while the map is open.
    refresh_.startPeriodic(game_.scheduler(), kRefreshMs, [this] {
        // The page must be a route by the first tick, since a cancelled refresh isn't started
        // again here.
        if (routed()) rebuild();
        else refresh_.cancel();
    });
}

// Searches the whole stack rather than just the top, so a page opened above the map doesn't stop
// its updates.
bool FullscreenMinimap::routed() const {
    if (closed_) return false;
    const ui::Navigator* navigator = ui::Navigator::of(this);
    if (!navigator) return false;
    for (int i = navigator->depth() - 1; i >= 0; --i)
        if (navigator->routeAt(i)->content() == this) return true;
    return false;
}

void FullscreenMinimap::rebuild() {
    MinimapPainter painter;
    // Without a self state the painter keeps its default for the player, and the rest of the map
    // is still drawn.
    if (const auto& self = game_.selfState()) painter.playerCm = self->position;
    painter.pathCm = game_.minimapPathCm();
    painter.zoom = viewer_->scale();
    painter.labels = zoneLabels(lang_);
    if (selected_) painter.selectedZoneId = selected_->id;
    painter.lang = lang_;
    viewer_->setPainter(std::move(painter));
}

void FullscreenMinimap::zoomAtCenter(double factor) {
    const double current = viewer_->scale();
    // Clamping comes before the ratio is taken, so the last step is a partial one: at scale 5 a
    // factor of 1.4 asks for 7, gets 6, and k becomes 1.2.
    const double target = std::clamp(factor * current, MapViewer::kMinScale, MapViewer::kMaxScale);
    if (target == current) return;
    const QPointF c = QRectF(rect()).center() - viewer_->geometry().topLeft();
    const double k = target / current;
    // QTransform products apply from left to right: the current view, the centre moved to the
    // origin, the scaling, then the move back. With the centre at x = 200 and k = 1.2, a point
    // shown at 250 goes to 260 while the centre stays put.
    viewer_->setViewTransform(viewer_->viewTransform() * QTransform::fromTranslate(-c.x(), -c.y()) *
                              QTransform::fromScale(k, k) * QTransform::fromTranslate(c.x(), c.y()));
}

// The identity transform clears the pan along with the zoom.
void FullscreenMinimap::resetZoom() { viewer_->setViewTransform(QTransform()); }

void FullscreenMinimap::tapMap(QPointF mapPoint) {
    if (closed_) return;
    // The projection depends on the viewer's size, so the current width and height are passed with
    // each tap.
    const QPointF world = MinimapPainter::unproject(mapPoint, viewer_->width(), viewer_->height());
    if (std::optional<nav::Poi> zone = nav::huntZoneAt(world.x(), world.y())) {
        select(std::move(zone));
        return;
    }
    // With a card open, a tap on empty ground only dismisses it; walking there takes a second tap.
    if (selected_) {
        select(std::nullopt);
        return;
    }
    game_.requestManualMoveTo(world);
    close();
}

// Replaces the card even when the same zone is chosen again, so the card shows the level known at
// that moment.
void FullscreenMinimap::select(std::optional<nav::Poi> zone) {
    selected_ = std::move(zone);
    delete card_;
    card_ = nullptr;
    if (selected_) {
        std::optional<int> level;
        if (game_.lastProg) level = game_.lastProg->level;
        card_ = new ZoneInfoCard(*selected_, level, lang_, [this] { select(std::nullopt); },
                                 [this] { moveToSelectedZone(); }, this);
        card_->show();
        // A new card has no geometry until this call, as selecting a zone doesn't resize the page.
        layoutChildren();
    }
    // Needed when the selection is cleared, because layoutChildren, which also rebuilds, is
    // skipped then.
    rebuild();
}

void FullscreenMinimap::moveToSelectedZone() {
    if (!selected_ || closed_) return;
    game_.requestMoveTo(QPointF(selected_->x, selected_->y), game::MoveIntent::manual);
    close();
}

void FullscreenMinimap::close() {
    if (closed_) return;
    // Set before the pop, so a repeated close returns early and routed() answers false from here
    // on.
    closed_ = true;
    refresh_.cancel();
    // View changes that still arrive while the page is leaving no longer rebuild the painter.
    viewer_->onTransformChanged = nullptr;
    if (ui::Navigator* navigator = ui::Navigator::of(this)) {
        // Pops only while the map is the top route; otherwise the pop would remove another page.
        if (navigator->top() && navigator->top()->content() == this) navigator->pop();
    }
}

void FullscreenMinimap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(kScrim));
}

void FullscreenMinimap::resizeEvent(QResizeEvent*) { layoutChildren(); }

void FullscreenMinimap::keyPressEvent(QKeyEvent* event) {
    // The platform's back action.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FullscreenMinimap::layoutChildren() {
    const int w = width();
    const int h = height();
    viewer_->setGeometry(rect());
    // The hint leaves 64 pixels free on the right for the close button: at a width of 360 it is
    // 278 wide and ends at 296. The lower bound of 0 covers pages narrower than both margins.
    hint_->setGeometry(18, 14, std::max(0, w - 18 - 64), hint_->heightForWidth(std::max(0, w - 18 - 64)));
    const int size = MiniIconButton::kSize;
    int y = 70;
    for (MiniIconButton* button : {zoomIn_, zoomOut_, reset_}) {
        button->move(w - 12 - size, y);
        y += size + 10;
    }
    close_->move(w - 10 - close_->width(), 8);
    if (card_) {
        const int cardWidth = std::max(0, w - 24);
        // heightForWidth gives -1 for a widget without a width-dependent height, and the size hint
        // is used then. The card's bottom edge stays 12 pixels above the page's.
        const int cardHeight = card_->heightForWidth(cardWidth) > 0 ? card_->heightForWidth(cardWidth)
                                                                     : card_->sizeHint().height();
        card_->setGeometry(12, h - 12 - cardHeight, cardWidth, cardHeight);
    }
    rebuild();
}

QCoro::Task<> showFullscreenMap(QWidget* context, game::IsoHuntGame& game) {
    // The context may be the navigator itself or a widget from which one is looked up; with
    // neither, the task completes without creating a map.
    ui::Navigator* navigator = dynamic_cast<ui::Navigator*>(context);
    if (!navigator) navigator = ui::Navigator::of(context);
    if (!navigator) co_return;
    co_await navigator->push({.kind = ui::RouteKind::page,
                              .name = QStringLiteral("fullscreen-map"),
                              .transition = ui::PageTransition::entryFade(),
                              .opaque = false},
                             new FullscreenMinimap(game));
}

}  // namespace game_map
