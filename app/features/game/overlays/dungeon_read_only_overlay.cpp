/*
 * Covers the game with pulsing red edges and a countdown banner while the game's dungeonReadOnly
 * flag is on. The overlay first applies the current flag and countdown itself, then follows both
 * through listeners whose subscriptions it stores. Each new countdown text can change the banner's
 * size, so the banner is placed again after every text change as well as after a resize. The edges
 * run on their own pulse, which asks for repaints, and each repaint reads the current strength as
 * the opacity of the red.
 */
#include "features/game/overlays/dungeon_read_only_overlay.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "features/game/overlays/fill_parent.h"
#include "ui/fonts.h"
#include "world/iso_hunt_game.h"

namespace game_overlays {

namespace {

const QColor kEdgeRed(224, 20, 20);
// The reaches are fractions of the widget's height and width: at 1000 by 500 the top and bottom
// bands are 120 pixels high and the side bands 180 wide.
constexpr double kVerticalReach = 0.24;
constexpr double kHorizontalReach = 0.18;
constexpr double kBannerCentre = 0.19;

constexpr l10n::LocalizedText kTitle{.en = "Your level is too low to hunt here",
                                     .ko = "레벨이 낮아 사냥할 수 없습니다",
                                     .ja = "レベルが低くて狩りができません",
                                     .zh = "等级过低，无法在此狩猎"};
constexpr l10n::LocalizedText kMoving{.en = "Moving to the main map…",
                                      .ko = "메인 맵으로 이동 중…",
                                      .ja = "メインマップへ移動中…",
                                      .zh = "正在返回主地图…"};
constexpr l10n::LocalizedText kMovingIn{.en = "Moving to the main map in %1s",
                                        .ko = "%1초 후 메인 맵으로 이동됩니다",
                                        .ja = "%1秒後にメインマップへ移動します",
                                        .zh = "%1秒后返回主地图"};

/// A gradient of the edge red from `alpha` at `from` to clear at `to`.
QLinearGradient edgeGradient(QPointF from, QPointF to, double alpha) {
    QLinearGradient gradient(from, to);
    QColor edge = kEdgeRed;
    edge.setAlphaF(float(alpha));
    // The far end is the same red with zero alpha, so only the opacity changes along the gradient
    // and the hue stays constant.
    QColor clear = kEdgeRed;
    clear.setAlpha(0);
    gradient.setColorAt(0, edge);
    gradient.setColorAt(1, clear);
    return gradient;
}

}  // namespace

QString DungeonReadOnlyOverlay::countdownText(int seconds, l10n::Lang lang) {
    // Zero and negative counts take the wording without a number, so the banner never shows "0s".
    if (seconds < 1) return kMoving.in(lang);
    return kMovingIn.format(lang, seconds);
}

DungeonEdges::DungeonEdges(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dungeonEdges"));
    // Mouse events skip this widget and go to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void DungeonEdges::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    pulse_.start([this](double) {
        // isVisible is also false while the surrounding overlay is hidden, so pulse ticks then
        // request no repaint.
        if (isVisible()) update();
    });
}

void DungeonEdges::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The strength is read once so that all four bands share the same opacity within a frame.
    const double x = strength();
    const QRectF area = rect();
    const double h = area.height();
    const double w = area.width();
    // Each gradient starts at the outer edge and becomes clear exactly where its band ends, which
    // leaves no visible seam. The bands overlap in the corners, where the red is blended twice and
    // looks stronger.
    p.fillRect(QRectF(0, 0, w, h * kVerticalReach), edgeGradient({0, 0}, {0, h * kVerticalReach}, x));
    p.fillRect(QRectF(0, h * (1 - kVerticalReach), w, h * kVerticalReach),
               edgeGradient({0, h}, {0, h * (1 - kVerticalReach)}, x));
    p.fillRect(QRectF(0, 0, w * kHorizontalReach, h), edgeGradient({0, 0}, {w * kHorizontalReach, 0}, x));
    p.fillRect(QRectF(w * (1 - kHorizontalReach), 0, w * kHorizontalReach, h),
               edgeGradient({w, 0}, {w * (1 - kHorizontalReach), 0}, x));
}

DungeonCountdownBanner::DungeonCountdownBanner(l10n::Lang lang, QWidget* parent) : QWidget(parent), lang_(lang) {
    setObjectName(QStringLiteral("dungeonCountdownBanner"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 11, 18, 11);
    column->setSpacing(5);
    const QString code = l10n::langCode(lang);
    title_ = new QLabel(kTitle.in(lang), this);
    title_->setObjectName(QStringLiteral("dungeonTitle"));
    title_->setFont(ui::Fonts::text(code, 15, QFont::Bold));
    title_->setStyleSheet(QStringLiteral("color: white;"));
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    countdown_ = new QLabel(this);
    countdown_->setObjectName(QStringLiteral("dungeonCountdown"));
    countdown_->setFont(ui::Fonts::text(code, 13, QFont::DemiBold));
    countdown_->setStyleSheet(QStringLiteral("color: rgb(255, 201, 160);"));
    countdown_->setAlignment(Qt::AlignCenter);
    column->addWidget(countdown_);
}

void DungeonCountdownBanner::setCountdown(int seconds) {
    countdown_->setText(DungeonReadOnlyOverlay::countdownText(seconds, lang_));
    adjustSize();
}

QString DungeonCountdownBanner::title() const { return title_->text(); }
QString DungeonCountdownBanner::countdownLine() const { return countdown_->text(); }

void DungeonCountdownBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 1.5-pixel border, so the stroke stays within the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    // Adding 0.5 before the cast rounds to the nearest value: 0.58 * 255 is 147.9 and becomes 148
    // rather than 147.
    p.fillPath(path, QColor(0, 0, 0, int(0.58 * 255 + 0.5)));
    QColor border = kEdgeRed;
    border.setAlphaF(0.9f);
    p.strokePath(path, QPen(border, 1.5));
}

DungeonReadOnlyOverlay::DungeonReadOnlyOverlay(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), game_(game) {
    setObjectName(QStringLiteral("dungeonReadOnlyOverlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    edges_ = new DungeonEdges(this);
    // Siblings created later are stacked higher, so creating the banner after the edges keeps its
    // text above the red.
    banner_ = new DungeonCountdownBanner(lang, this);
    fillParent(this);
    edges_->setGeometry(rect());
    setVisible(game_.dungeonReadOnly.value());
    banner_->setCountdown(game_.dungeonExitCountdown.value());
    placeBanner();
    // The listeners capture this and game_ is held by reference, so the game has to outlive the
    // overlay.
    flagSubscription_ = game_.dungeonReadOnly.listen([this](bool on) { setVisible(on); });
    countdownSubscription_ = game_.dungeonExitCountdown.listen([this](int seconds) {
        banner_->setCountdown(seconds);
        // The new text changes the size hint, so without this call the banner could be off centre
        // or wider than allowed.
        placeBanner();
    });
}

void DungeonReadOnlyOverlay::resizeEvent(QResizeEvent*) {
    edges_->setGeometry(rect());
    placeBanner();
}

void DungeonReadOnlyOverlay::placeBanner() {
    // The width is capped to leave 8 pixels on each side, 384 in an overlay 400 wide, and is at
    // least 1 in a very narrow one. The large second value leaves the height practically
    // unlimited.
    const QSize size = banner_->sizeHint().boundedTo(QSize(std::max(1, width() - 16), 1 << 20));
    banner_->resize(size);
    // Half the banner's height is subtracted to put its centre, not its top, at 19 % of the
    // height: 600 high with a banner of 70 gives 114 - 35 = 79.
    banner_->move((width() - size.width()) / 2, int(height() * kBannerCentre - size.height() / 2.0));
}

bool DungeonReadOnlyOverlay::eventFilter(QObject* watched, QEvent* event) {
    fillParentFilter(this, watched, event);
    // The base filter returns false, so the watched object still receives the event after the
    // helper has seen it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace game_overlays
