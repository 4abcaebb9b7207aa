/*
 * Turns the game's hit points into a red radial gradient over the parent widget. A change of
 * either hit point value leads to refresh, which stores the intensity, shows or hides the layer
 * and starts the pulse. Pulse ticks only request repaints; paintEvent works out the alpha from the
 * stored intensity and the current pulse value.
 */
#include "features/game/overlays/hp_vignette.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

#include "features/game/overlays/fill_parent.h"
#include "world/iso_hunt_game.h"

namespace game_overlays {

namespace {
const QColor kEdgeColor(192, 24, 24);
constexpr double kRadiusOfShorterSide = 1.15;
}  // namespace

double HpVignette::intensityFor(int hp, int maxHp) {
    // A maximum below 1 counts as full health, which also avoids dividing by zero. For 40 of 200
    // the ratio is 0.2 and the result 0.5.
    const double ratio = maxHp >= 1 ? double(hp) / maxHp : 1.0;
    return std::clamp((0.3 - ratio) / 0.2, 0.0, 1.0);
}

double HpVignette::edgeAlphaFor(double intensity, double v) {
    // The beat deepens with the intensity: at 1 the alpha swings between 0.372 and 0.62, at 0.5
    // only between 0.248 and 0.31.
    return std::clamp(intensity * 0.62 * (1 - 0.4 * intensity * (1 - v)), 0.0, 1.0);
}

HpVignette::HpVignette(game::IsoHuntGame& game, QWidget* parent) : QWidget(parent), game_(game) {
    setObjectName(QStringLiteral("hpVignette"));
    setAttribute(Qt::WA_NoSystemBackground);
    fillParent(this);
    // Needed because refresh returns early while the intensity stays at its initial 0, so at good
    // health nothing else would hide the layer.
    hide();
    hpSubscription_ = game_.hp.listen([this](int) { refresh(); });
    maxHpSubscription_ = game_.maxHp.listen([this](int) { refresh(); });
    refresh();
}

double HpVignette::edgeAlpha() const { return intensity_ > 0 ? edgeAlphaFor(intensity_, pulse_.value()) : 0.0; }

void HpVignette::refresh() {
    const double next = intensityFor(game_.hp.value(), game_.maxHp.value());
    if (next == intensity_) return;
    intensity_ = next;
    setVisible(intensity_ > 0);
    if (intensity_ > 0)
        pulse_.start([this](double) {
            if (intensity_ > 0) update();
        });
    update();
}

bool HpVignette::eventFilter(QObject* watched, QEvent* event) {
    fillParentFilter(this, watched, event);
    return QWidget::eventFilter(watched, event);
}

void HpVignette::paintEvent(QPaintEvent*) {
    if (intensity_ <= 0) return;
    // At 800 by 400 the radius is 460, so red starts 230 from the centre and is almost at full
    // edge alpha in the corners, about 447 away.
    const double radius = kRadiusOfShorterSide * std::min(width(), height());
    QRadialGradient gradient(QRectF(rect()).center(), radius);
    QColor clear = kEdgeColor;
    clear.setAlpha(0);
    QColor edge = kEdgeColor;
    edge.setAlphaF(float(edgeAlpha()));
    gradient.setColorAt(0, clear);
    gradient.setColorAt(0.5, clear);
    gradient.setColorAt(1, edge);
    QPainter p(this);
    p.fillRect(rect(), gradient);
}

}  // namespace game_overlays
