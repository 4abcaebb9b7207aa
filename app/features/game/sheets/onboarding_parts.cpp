/*
 * Paints and animates the pieces of an onboarding panel that counts up to three topics: a glowing
 * star, a progress ring, and a track and a card per topic. The pulsing pieces hold a reference to
 * a double owned elsewhere, which has to outlive them; they reduce it to steps and repaint only
 * when the step changes. Track and card receive a TopicState through setState, which starts tweens
 * whose steps store numbers such as fill, dot or lift. Painting keys its kept image on those
 * numbers, so whatever a drawing newly depends on has to join the key.
 */
#include "features/game/sheets/onboarding_parts.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "features/game/sheets/lang_pick.h"
#include "features/game/sheets/sheet_kit.h"
#include "ui/fonts.h"

namespace sheets {

namespace kit = sheet_kit;
using namespace onboarding_texts;

namespace {
const QColor kGold = QColor::fromRgba(0xFFFFC857);
const QColor kGreen = QColor::fromRgba(0xFF5EE6A8);
const QColor kTrack(255, 255, 255, 30);
// The badge and the "next" chip spell this colour out as #14161C in their style sheets, so a
// change here has to be made there too.
const QColor kDark(0x14, 0x16, 0x1C);
constexpr char16_t kIconStar = 0xe838;
constexpr char16_t kIconCheck = 0xe86c;  // check_circle

/// The pulse through an ease-in-out curve, as every glow uses it.
double eased(double pulse) { return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(pulse); }
}  // namespace

// --- Star tile ------------------------------------------------------------------------------------

OnboardStarTile::OnboardStarTile(const double& pulse, QWidget* parent) : QWidget(parent), pulse_(pulse) {
    setFixedSize(40, 40);
}

// Both followPulse and paintEvent take their value from here, so the step that triggers a repaint
// is also the one that selects the image.
double OnboardStarTile::pulseLook() const {
    return ui::pulseStep(eased(pulse_), kPulseSteps);
}

void OnboardStarTile::paintEvent(QPaintEvent*) {
    const double t = pulseLook();
    painted_.paint(*this, t, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kit::faded(kGold, 0.5 + 0.5 * t), 1.5));
        p.setBrush(kit::faded(kGold, 0.16 + 0.12 * t));
        // The pen straddles the outline, 0.75 to each side, so the inset of 1 keeps the whole
        // border inside the tile.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        p.setFont(ui::Fonts::icons(22));
        p.setPen(kGold);
        p.drawText(rect(), Qt::AlignCenter, QString(QChar(kIconStar)));
    });
}

// --- Progress ring --------------------------------------------------------------------------------

OnboardProgressRing::OnboardProgressRing(l10n::Lang lang, QWidget* parent) : QWidget(parent) {
    // The size is fixed first because the label below copies rect() as its geometry and no layout
    // would correct it later.
    setFixedSize(42, 42);
    count_ = kit::label(QStringLiteral("0/3"), kit::kText, kit::font(lang, 11, QFont::Bold), this);
    count_->setObjectName(QStringLiteral("onboarding-progress-count"));
    count_->setAlignment(Qt::AlignCenter);
    count_->setGeometry(rect());
}

// The number changes at once while the arc catches up through the tween, starting from wherever it
// stands now. The divisor and the text both assume three topics, so read runs from 0 to 3.
void OnboardProgressRing::setRead(int read) {
    count_->setText(QStringLiteral("%1/3").arg(read));
    const double target = read / 3.0;
    if (target == value_) return;
    tween_.start(value_, target, kAnimateMs, QEasingCurve::OutCubic, [this](double v) {
        value_ = v;
        update();
    });
}

void OnboardProgressRing::paintEvent(QPaintEvent*) {
    painted_.paint(*this, value_, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setPen(QPen(kTrack, 4));
        p.drawEllipse(ring);
        // The tolerance keeps a rounding error from leaving a full ring gold. While the last third
        // is still filling the ring stays gold, and it turns green only on arrival.
        p.setPen(QPen(value_ >= 1 - 1e-9 ? kGreen : kGold, 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock: 90 * 16
        // starts at the top and the minus sign runs clockwise. Two topics of three give 360 * 16 *
        // 2/3 = 3840, a span of 240 degrees.
        p.drawArc(ring, 90 * 16, -int(std::lround(360 * 16 * value_)));
    });
}

// --- Segment --------------------------------------------------------------------------------------

OnboardSegment::OnboardSegment(ObTopic topic, const double& pulse, QWidget* parent)
    : QWidget(parent), accent_(QColor::fromRgba(topicSpec(topic).color)), pulse_(pulse) {
    setObjectName(QStringLiteral("onboarding-progress-") + QLatin1String(topicName(topic)));
    setFixedHeight(12);
}

// The end dot appears as soon as the topic is next, the fill only once it is read. Going from
// unread to next therefore moves the dot alone, and from next to read the fill alone.
void OnboardSegment::setState(TopicState state) {
    if (state == state_) return;
    state_ = state;
    const double fill = state == TopicState::read ? 1 : 0;
    if (fill != fill_)
        fillTween_.start(fill_, fill, kFillMs, QEasingCurve::OutCubic, [this](double v) {
            fill_ = v;
            update();
        });
    const double dot = state == TopicState::unread ? 0 : 1;
    // OutBack overshoots its target by about a tenth before settling, so an appearing dot briefly
    // swells to a radius near 5, which still fits the 12 pixel height.
    if (dot != dot_)
        dotTween_.start(dot_, dot, kDotMs, QEasingCurve::OutBack, [this](double v) {
            dot_ = v;
            update();
        });
    // The track colour, the sweep and the dot's colours depend on the state itself, so they change
    // now and not with the tweens' first step.
    update();
}

// Tracks that are not next report a constant 0, so the moving pulse never makes them repaint.
double OnboardSegment::pulseLook() const {
    return state_ == TopicState::next ? ui::pulseStep(eased(pulse_), kSweepSteps) : 0;
}

void OnboardSegment::paintEvent(QPaintEvent*) {
    const double t = pulseLook();
    painted_.paint(*this, std::tuple(int(state_), fill_, dot_, t), [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        const double cy = height() / 2.0;
        const QRectF track(4, cy - 2, width() - 8, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(state_ == TopicState::next ? kit::faded(accent_, 0.15 + 0.25 * t) : kTrack);
        p.drawRoundedRect(track, 2, 2);
        if (fill_ > 0) {
            p.setBrush(accent_);
            p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * std::clamp(fill_, 0.0, 1.0), 4), 2, 2);
        }
        // On a track 100 wide x runs from 0 to 82, so the 18 wide light ends flush with the track.
        // On one narrower than 18 the upper bound would fall below 0, which std::clamp does not
        // allow, hence the max.
        if (state_ == TopicState::next) {
            // A short light sweep travels along the track with the pulse.
            const double x = std::clamp(t * (track.width() - 18), 0.0, std::max(0.0, track.width() - 18));
            QLinearGradient sweep(track.left() + x, 0, track.left() + x + 18, 0);
            sweep.setColorAt(0, QColor(255, 255, 255, 0));
            sweep.setColorAt(0.5, QColor(255, 255, 255, 150));
            sweep.setColorAt(1, QColor(255, 255, 255, 0));
            p.setBrush(sweep);
            p.drawRect(QRectF(track.left() + x, track.top(), 18, 4));
            p.setBrush(kit::faded(accent_, 0.4 + 0.6 * t));
            p.drawEllipse(QPointF(track.left() + 1, cy), 2.5 + t, 2.5 + t);
        }
        // A vanishing dot overshoots below 0 through the same curve; this test keeps a negative
        // radius from being drawn.
        if (dot_ > 0.01) {
            const double r = 4.5 * dot_;
            const bool read = state_ == TopicState::read;
            p.setPen(QPen(read ? accent_ : Qt::white, 1.5));
            p.setBrush(read ? Qt::white : accent_);
            p.drawEllipse(QPointF(track.right() - 1, cy), r, r);
        }
    });
}

// --- Card -----------------------------------------------------------------------------------------

OnboardCard::OnboardCard(ObTopic topic, const double& pulse, l10n::Lang lang, QWidget* parent)
    : QAbstractButton(parent), topic_(topic), pulse_(pulse), lang_(lang),
      key_(QStringLiteral("onboarding-card-") + QLatin1String(topicName(topic))),
      accent_(QColor::fromRgba(topicSpec(topic).color)) {
    setObjectName(key_);
    const QString code = l10n::langCode(lang);
    const TopicSpec& spec = topicSpec(topic);
    setAccessibleName(pick(spec.title, code) + QStringLiteral(". ") + pick(spec.subtitle, code));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    auto* top = new QHBoxLayout();
    // Pads to two digits, so the topic with value 0 shows as "01".
    auto* number = kit::label(QStringLiteral("%1").arg(int(topic) + 1, 2, 10, QLatin1Char('0')), accent_,
                              kit::font(lang, 11, QFont::Bold), this);
    number->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 7px; padding: 1px 6px;")
                              .arg(accent_.name(), kit::faded(accent_, 0.18).name(QColor::HexArgb)));
    top->addWidget(number);
    top->addStretch(1);
    slot_ = new QWidget(this);
    top->addWidget(slot_);
    column->addLayout(top);
    icon_ = kit::icon(spec.icon, 26, accent_, this);
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    title_ = kit::label(pick(spec.title, code), kit::kText, kit::font(lang, 16, QFont::Bold), this);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    subtitle_ = kit::label(pick(spec.subtitle, code), kit::kDimText, kit::font(lang, 12), this);
    subtitle_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    subtitle_->setWordWrap(true);
    column->addWidget(subtitle_, 1);
    badge_ = kit::label(QString(QChar(kIconCheck)) + QLatin1Char(' ') + pick(kDone, code), kDark,
                        kit::font(lang, 10, QFont::Bold), this);
    badge_->setObjectName(key_ + QStringLiteral("-read"));
    badge_->setStyleSheet(QStringLiteral("color: #14161C; background: %1; border-radius: 8px; padding: 2px 6px;")
                              .arg(kGreen.name()));
    badge_->hide();
    // Clicks on the labels have to reach the button beneath. The loop covers just the labels that
    // exist by now, so it follows their creation, and rebuildSlot sets the attribute on later slot
    // content itself.
    for (QLabel* label : findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyLook();
    rebuildSlot(false);
    setCompact(false);
}

// The new height reaches applyLift through resizeEvent, because the lift is a share of the height.
// The icon glyph stays at half its tile: 27 in 54, 30 in 60.
void OnboardCard::setCompact(bool compact) {
    compact_ = compact;
    setFixedHeight(compact ? 164 : 174);
    const int tile = compact ? 54 : 60;
    icon_->setFixedSize(tile, tile);
    icon_->setFont(ui::Fonts::icons(int(tile * 0.5)));
    title_->setFont(kit::font(lang_, compact ? 15 : 16, QFont::Bold));
    update();
}

void OnboardCard::setState(TopicState state) {
    if (state == state_) return;
    const bool wasRead = state_ == TopicState::read;
    state_ = state;
    applyLook();
    const bool read = state == TopicState::read;
    // Only entering or leaving the read state changes the opacity; a step between unread and next
    // leaves it alone.
    if (read != wasRead)
        fade_.start(opacity_, read ? kReadOpacity : 1.0, kFadeMs, QEasingCurve::OutCubic,
                    [this](double v) { applyOpacity(v); });
    const double lift = state == TopicState::next ? 1 : 0;
    // The running test catches a reversal before the lift has moved: lift_ may still equal the new
    // target while the old tween is heading away from it.
    if (lift != lift_ || liftTween_.running())
        liftTween_.start(lift_, lift, kLiftMs, QEasingCurve::OutCubic, [this](double v) {
            lift_ = v;
            applyLift();
        });
    // The slot cross-fades through effects of its own, which must not nest in the card's dimming one:
    // while the card is (or turns) translucent, the slot changes at once.
    rebuildSlot(read == wasRead && opacity_ >= 1 && !fade_.running());
    update();
}

// The widget's own graphics effect is the only record of whether the card is dimmed; Qt owns it,
// so no pointer is kept that could go stale.
void OnboardCard::applyOpacity(double value) {
    opacity_ = value;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (value >= 1) {
        if (effect) setGraphicsEffect(nullptr);  // deletes it
        return;
    }
    if (!effect) {
        // A slot fade still running ends now, so that no effect lies inside this one.
        slotFade_.stop();
        // Follows the stop because the slot fade's step holds a raw pointer to this effect, which
        // the call deletes.
        slot_->setGraphicsEffect(nullptr);
        if (QWidget* faded = std::exchange(fadingSlot_, nullptr)) {
            faded->hide();
            faded->deleteLater();
        }
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(value);
}

void OnboardCard::applyLift() {
    // Room for the rise is kept above every card, so that the raised one is not clipped.
    const int room = int(std::lround(height() * kLiftShare));
    const int raise = int(std::lround(liftPx()));
    // Top and bottom always add up to 20 + room, so the contents shift without being squeezed. At
    // height 174 room is 2: margins are 12 and 10 at rest, 10 and 12 when fully raised.
    layout()->setContentsMargins(10, 10 + room - raise, 10, 10 + raise);
    update();
}

void OnboardCard::applyLook() {
    const bool read = state_ == TopicState::read;
    setChecked(read);
    setEnabled(!read);
    badge_->setVisible(read);
    placeBadge();
    const QColor titleColour = read ? kit::kDimText : kit::kText;
    title_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(titleColour.name(QColor::HexArgb)));
    // HexArgb writes the alpha as well. Without it the 14 % tile would become solid accent, and an
    // icon in the same accent would vanish into it.
    icon_->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 12px;")
                             .arg((read ? kit::kDimText : accent_).name(QColor::HexArgb),
                                  kit::faded(accent_, 0.14).name(QColor::HexArgb)));
}

void OnboardCard::rebuildSlot(bool fade) {
    // Relies on the top row being the column's first item; the casts check nothing, so a layout
    // inserted before it would break this.
    auto* layout = static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(this->layout())->itemAt(0)->layout());
    QWidget* slot = nullptr;
    switch (state_) {
    // The done badge lies over this corner, so the slot only holds an empty space.
    case TopicState::read:
        slot = new QWidget(this);
        slot->setFixedSize(20, 18);
        slot->setObjectName(key_ + QStringLiteral("-read-slot"));
        break;
    case TopicState::next: {
        auto* chip = kit::label(pick(kNext, l10n::langCode(lang_)), kDark, kit::font(lang_, 10, QFont::Bold), this);
        chip->setStyleSheet(QStringLiteral("color: #14161C; background: %1; border-radius: 8px; padding: 1px 7px;")
                                .arg(accent_.name()));
        chip->setObjectName(key_ + QStringLiteral("-next"));
        slot = chip;
        break;
    }
    case TopicState::unread:
        slot = kit::icon(kit::kIconChevron, 16, kit::kDimText, this);
        slot->setObjectName(key_ + QStringLiteral("-unread"));
        break;
    }
    slot->setAttribute(Qt::WA_TransparentForMouseEvents);
    QWidget* old = std::exchange(slot_, slot);
    // Only the layout item is deleted. The old widget remains a child of the card at its old
    // position, which the cross-fade needs.
    delete layout->replaceWidget(old, slot);  // the old item is ours to delete
    slot_->show();
    if (fade) {
        crossFadeSlot(old);
    } else {
        old->setObjectName(QString());  // its key belongs to the new content
        old->hide();
        old->deleteLater();
    }
}

void OnboardCard::crossFadeSlot(QWidget* old) {
    // A fade still running ends at once: its old content goes, the new one fades from here.
    if (QWidget* previous = std::exchange(fadingSlot_, nullptr)) {
        previous->hide();
        previous->deleteLater();
    }
    // Has to precede the new effects: the old content may still carry the fade-in effect of the
    // interrupted tween, and replacing it below deletes an object that tween's step points to.
    slotFade_.stop();
    fadingSlot_ = old;
    old->setObjectName(QString());  // its key belongs to the new content
    old->raise();  // stays where it was, over the new content, until it has faded
    auto* fadingOut = new QGraphicsOpacityEffect(old);
    old->setGraphicsEffect(fadingOut);
    auto* fadingIn = new QGraphicsOpacityEffect(slot_);
    // The effect's default opacity is 0.7, which would let the new content flash up before the
    // first step.
    fadingIn->setOpacity(0);
    slot_->setGraphicsEffect(fadingIn);
    slotFade_.start(
        0, 1, kSlotFadeMs, QEasingCurve::Linear,
        [fadingIn, fadingOut](double v) {
            fadingIn->setOpacity(v);
            fadingOut->setOpacity(1 - v);
        },
        [this] {
            slot_->setGraphicsEffect(nullptr);
            if (QWidget* faded = std::exchange(fadingSlot_, nullptr)) {
                faded->hide();
                faded->deleteLater();
            }
        });
}

// Only the next card follows the pulse; the others keep one look while the game repaints around them.
double OnboardCard::pulseLook() const {
    return state_ == TopicState::next ? ui::pulseStep(eased(pulse_), kPulseSteps) : 0;
}

void OnboardCard::paintEvent(QPaintEvent*) {
    const bool next = state_ == TopicState::next;
    const double t = pulseLook();
    const double raise = liftPx();
    painted_.paint(*this, std::tuple(int(state_), t, raise), [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        // The next card stands a little higher than the others.
        const double room = height() * kLiftShare;
        // The box keeps its height and only shifts. At height 174 room is 2.436: at rest the top
        // edge lies at 3.436, fully raised at 1. The raise is not rounded here, unlike in the
        // margins, so the frame glides.
        const QRectF box = QRectF(rect()).adjusted(1, 1 + room - raise, -1, -1 - raise);
        if (state_ != TopicState::read) {
            // The glow shows as a thin rim, since its box is 2.5 larger on each side than the body
            // painted over it. For the next card its strength swings between 0.18 and 0.40.
            const double glow = next ? 0.18 + 0.22 * t : 0.06;
            p.setPen(Qt::NoPen);
            p.setBrush(kit::faded(accent_, glow));
            p.drawRoundedRect(box.adjusted(-1, -1, 1, 1), 15, 15);
        }
        p.setBrush(QColor(0x1E, 0x22, 0x2B, 235));
        p.setPen(QPen(kit::faded(accent_, next ? 0.9 : 0.35), next ? 1.6 : 1));
        p.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 14, 14);
        if (next) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent_);
            p.drawRoundedRect(QRectF(box.left() + 16, box.bottom() - 5, box.width() - 32, 2.5), 1.25, 1.25);
        }
    });
}

// The lift depends on the height and the badge position on the width, so both are worked out
// again.
void OnboardCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    applyLift();
    placeBadge();
}

// The badge is in no layout, so it is sized first and then set 8 from the right edge: a 50 wide
// badge on a 120 wide card lands at x = 62. Raising it keeps it above slot content created later.
void OnboardCard::placeBadge() {
    badge_->adjustSize();
    badge_->move(width() - badge_->width() - 8, 8);
    badge_->raise();
}

}  // namespace sheets
