/*
 * Builds and paints the cards of a character list. Child widgets show a card's sprite and texts
 * but let the mouse through, so a tap falls on a surface that spans the card, while the menu
 * button lies above it. Three tweens write entrance_, hover_ and pulse_: applyMotion turns the
 * first two into a graphics effect, and paintEvent reads hover and pulse for the glow. The rest of
 * the face is kept in a pixmap, so a pulse step costs little more than three strokes. The card for
 * a new character is a plain button that paints itself whole.
 */
#include "features/character/roster_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "features/auth/entry_icons.h"
#include "features/auth/entry_terminal.h"
#include "features/character/character_base_sprite.h"
#include "features/character/character_texts.h"
#include "features/character/fade_scale_effect.h"
#include "features/character/popup_menu.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/motion.h"
#include "ui/widget_pixmap.h"

namespace character {

namespace {

constexpr int kSpriteBoxWidth = 104;
constexpr QRgb kDangerAccent = 0xFFFF6B73;

/// The card's tappable surface behind its contents.
class EnterSurface : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // QAbstractButton leaves paintEvent pure virtual, so it has to be defined; it stays empty
    // because the card paints the face and this widget only takes the clicks.
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

QColor RosterCard::accentOf(CharacterGender gender) {
    return QColor::fromRgba(gender == CharacterGender::female ? 0xFFC67BFF : 0xFF55E7FF);
}

// The position counts from zero and the width of 2 is a minimum: 0 gives "01", 9 gives "10" and 99
// gives "100".
QString RosterCard::positionText(int position) { return QStringLiteral("%1").arg(position + 1, 2, 10, QLatin1Char('0')); }

RosterCard::RosterCard(const QString& assetRoot, l10n::Lang lang, const Character& character, int position,
                       bool lastPlayed, RosterCardActions actions, QWidget* parent)
    : QWidget(parent), accent_(accentOf(character.gender())), lastPlayed_(lastPlayed), position_(position) {
    const QString id = character.id();
    setObjectName(QStringLiteral("character-card-") + id);
    setFixedHeight(108);
    surface_ = new EnterSurface(this);
    surface_->setObjectName(QStringLiteral("character-enter-") + id);
    surface_->setAccessibleName(character.name() + QStringLiteral(", Lv ") + QString::number(character.level()));
    surface_->setCursor(Qt::PointingHandCursor);
    // Only the enter callback is copied into the handler. The test is needed because calling an
    // empty std::function throws.
    QObject::connect(surface_, &QAbstractButton::clicked, this, [enter = actions.enter] {
        if (enter) enter();
    });

    spriteBox_ = new QWidget(this);
    spriteBox_->setObjectName(QStringLiteral("compact-character-sprite-") + id);
    spriteBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    sprite_ = new CharacterBaseSprite(assetRoot, character.gender(), character.name() + QStringLiteral(" live character sprite"),
                                      false, 1320 * position, spriteBox_);
    sprite_->setObjectName(QStringLiteral("character-card-sprite-") + id);
    auto* badge = entry::plainLabel((lastPlayed ? QString(QChar(0x26A1)) + QStringLiteral(" ") : QString()) + positionText(position),
                                    11, lastPlayed ? accent_ : QColor(255, 255, 255, 178), spriteBox_, true);
    badge->setObjectName(QStringLiteral("character-index-") + id);
    badge->move(7, 7);

    auto* texts = new QWidget(this);
    // The text box lies over surface_. Without this attribute, which covers its child labels too,
    // a tap on the name would not reach the surface and enter the character.
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The equal stretches above and below keep the two lines vertically centred at whatever height
    // resizeEvent gives the box.
    column->addStretch(1);
    auto* name = entry::plainLabel(character.name(), 17, Qt::white, texts, true);
    name->setObjectName(QStringLiteral("character-name-") + id);
    column->addWidget(name);
    const QString genderWord = character.gender() == CharacterGender::female ? character_texts::kFemale.in(lang) : character_texts::kMale.in(lang);
    auto* line = entry::plainLabel(QStringLiteral("Lv %1 · %2").arg(character.level()).arg(genderWord), 13,
                                   QColor(255, 255, 255, 158), texts);
    line->setObjectName(QStringLiteral("character-line-") + id);
    column->addWidget(line);
    column->addStretch(1);
    // resizeEvent finds the box again by this name, so the prefix must be the same in both places.
    texts->setObjectName(QStringLiteral("character-texts-") + id);

    auto* menu = new ui::Button(QString(), ui::Button::Style::text, entry_icons::moreVert, this);
    menu->setObjectName(QStringLiteral("character-actions-") + id);
    menu->setToolTip(QStringLiteral("Show menu"));
    menu->setColors(Qt::transparent, Qt::white);
    menuButton_ = menu;
    // The handler keeps its own copies of the id, language and actions, since the menu is opened
    // long after the constructor has returned. The empty braces between the two entries make a row
    // without label, which is the divider.
    QObject::connect(menu, &QAbstractButton::clicked, this, [this, id, lang, actions] {
        showPopupMenu(menuButton_, QStringLiteral("character-menu-") + id,
                      {{QStringLiteral("character-menu-edit-") + id, entry_icons::edit, character_texts::kEdit.in(lang), accent_,
                        Qt::white, actions.edit},
                       {},
                       {QStringLiteral("character-menu-delete-") + id, entry_icons::deleteBin, character_texts::kDelete.in(lang),
                        QColor::fromRgba(kDangerAccent), QColor::fromRgba(0xFFFFA0A6), actions.remove}});
    });
    // With entrance_ still 0 this attaches the effect at opacity 0 and 20 lower, so the card
    // cannot flash at full strength before its first tween step.
    applyMotion();
}

// Qt sends a show event each time the card becomes visible again; shownOnce_ keeps the entrance
// and the pulse from starting over. The card at position 2 takes 480 + 2 * 90 = 660 ms to enter.
void RosterCard::showEvent(QShowEvent*) {
    if (shownOnce_) return;
    shownOnce_ = true;
    // The card fades in and rises into place when first shown, later cards a little later; under
    // reduced motion it is there at once and the pulse stands still.
    if (entrance_ < 1) {
        entranceTween_.start(0, 1, entranceMs(position_), QEasingCurve(QEasingCurve::OutCubic), [this](double v) {
            entrance_ = v;
            applyMotion();
        });
    }
    if (!ui::Motion::reduced()) runPulse(0, 1);
}

// Works by making the test in showEvent fail, so that no entrance tween starts. It does not stop a
// running tween, which would write entrance_ again at its next step; hence the call has to come
// before the first show.
void RosterCard::skipEntrance() {
    entrance_ = 1;
    applyMotion();
}

// Runs one leg of the pulse and chains the next from its end: (0, 1) is followed by (1, 0), then
// by (0, 1) again, so a full cycle takes 4400 ms. Only the glow depends on pulse_, so a repaint is
// enough and applyMotion is not called.
void RosterCard::runPulse(double from, double to) {
    pulseTween_.start(
        from, to, kPulseMs, QEasingCurve(QEasingCurve::InOutSine),
        [this](double v) {
            pulse_ = v;
            update();
        },
        [this, to] {
            // Asked again after each leg, so switching to reduced motion while the card is shown
            // ends the chain when the current leg is done.
            if (!ui::Motion::reduced()) runPulse(to, 1 - to);
        });
}

void RosterCard::hoverTo(double target) {
    // The time shrinks with the distance left, which keeps the speed constant when the pointer
    // turns back midway: leaving at hover_ 0.25 takes 45 ms, not 180. The minimum of 1 below
    // covers a hover that is already at its target.
    const int duration = int(std::lround(kHoverMs * std::abs(target - hover_)));
    hoverTween_.start(hover_, target, std::max(duration, 1), QEasingCurve(QEasingCurve::Linear), [this](double v) {
        hover_ = v;
        applyMotion();
        update();
    });
}

// The widget owns its effect and deletes it when it is replaced, so the effect is looked up each
// time instead of being held in a field that could dangle. The result is null at rest.
FadeScaleEffect* RosterCard::motionEffect() const { return dynamic_cast<FadeScaleEffect*>(graphicsEffect()); }

// Both the entrance and the hover tween end up here, so all values are computed afresh from the
// fields and the two motions can overlap. With entrance_ 0.75 and hover_ 0.5 the card is drawn at
// opacity 0.75, 5 lower and at scale 1.003.
void RosterCard::applyMotion() {
    const double scale = 1 + (kHoverScale - 1) * hover_;
    const double rise = kRise * (1 - entrance_);
    if (entrance_ >= 1 && hover_ <= 0) {
        if (graphicsEffect()) setGraphicsEffect(nullptr);  // at rest the card draws without an offscreen pass
        return;
    }
    FadeScaleEffect* effect = motionEffect();
    if (!effect) {
        effect = new FadeScaleEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(entrance_);
    effect->setOffsetY(rise);
    effect->setScale(scale);
}

// The children are placed by hand, without a layout, because they overlap: the surface fills the
// card and the others lie on top of it.
void RosterCard::resizeEvent(QResizeEvent*) {
    surface_->setGeometry(rect());
    spriteBox_->setGeometry(0, 0, kSpriteBoxWidth, height());
    // The sprite at 72 %: a larger box clipped by the sprite box.
    const int spriteSize = int(height() / 0.72);
    // At height 108 the sprite is 150 square and sits at (-23, -13) in its box; the 8 moves it
    // down from the exact centre, and what sticks out is cut off by the parent.
    sprite_->setGeometry((kSpriteBoxWidth - spriteSize) / 2, (height() - spriteSize) / 2 + 8, spriteSize, spriteSize);
    // The button is 42 wide with a margin of 8. The texts end another 34 + 12 further left to
    // leave room for the painted play marker: on a card 400 wide the button starts at 350 and the
    // texts run from 118 to 304.
    const int right = width() - 42 - 8;
    menuButton_->setGeometry(right, (height() - 40) / 2, 42, 40);
    // mid(15) cuts "character-card-" off the card's own name and leaves the id. The lower bound of
    // 0 below keeps a very narrow card from producing a negative width.
    if (auto* texts = findChild<QWidget*>(QStringLiteral("character-texts-") + objectName().mid(15)))
        texts->setGeometry(kSpriteBoxWidth + 14, 0, std::max(0, right - 34 - 12 - kSpriteBoxWidth - 14), height());
    // The surface covers the button's area as well; the button must stay above it, or a tap meant
    // for the menu would enter the character.
    menuButton_->raise();
}

void RosterCard::enterEvent(QEnterEvent*) { hoverTo(1); }

void RosterCard::leaveEvent(QEvent*) { hoverTo(0); }

void RosterCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 18, 18);
    // Glow (softer and wider while hovered) follows the pulse; the rest is drawn once per size.
    const double blur = glowBlur();
    // The strokes lie on top of each other, narrower and stronger each time, which makes the glow
    // fade outwards. At rest the blur is 14, giving widths of 6.3, 3.78 and 1.89 with 0.2, 0.6 and
    // 0.9 of the glow's opacity.
    for (const double share : {1.0, 0.6, 0.3}) {
        QColor glow = accent_;
        glow.setAlphaF(float(glowOpacity() * (1.2 - share)));
        p.strokePath(path, QPen(glow, blur * 0.45 * share));
    }
    // The cached face must not depend on hover_ or pulse_: their changes would not show until the
    // pixmap is next rendered.
    if (!ui::coversWidget(decoration_, *this)) decoration_ = renderDecoration();
    p.drawPixmap(0, 0, decoration_);
}

QPixmap RosterCard::renderDecoration() const {
    QPixmap pixmap = ui::widgetSizedPixmap(*this);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 18, 18);
    // The diagonal fill and the decoration.
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    QColor start = accent_;
    start.setAlphaF(0.15f);
    fill.setColorAt(0, start);
    fill.setColorAt(1, QColor(6, 10, 16, 235));
    p.fillPath(path, fill);
    const QRectF sprite(0, 0, kSpriteBoxWidth, height());
    // The radius of 62.4 is more than half the box width of 52, so the halo is cut at the left and
    // right edges instead of closing as a full circle.
    QRadialGradient halo(sprite.center(), kSpriteBoxWidth * 0.6);
    QColor haloColor = accent_;
    haloColor.setAlphaF(0.22f);
    halo.setColorAt(0, haloColor);
    halo.setColorAt(1, Qt::transparent);
    p.fillRect(sprite, halo);
    QColor line = accent_;
    line.setAlphaF(0.12f);
    p.setPen(QPen(line, 1));
    for (double f : {0.25, 0.5, 0.75}) p.drawLine(QPointF(0, height() * f), QPointF(kSpriteBoxWidth, height() * f));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QPointF(kSpriteBoxWidth / 2.0, height() * 0.72 + 30), 38, 9);
    line.setAlphaF(0.25f);
    p.setPen(QPen(line, 1));
    p.drawLine(QPointF(kSpriteBoxWidth, 15), QPointF(kSpriteBoxWidth, height() - 15));
    // The play marker.
    const QPointF marker(width() - 42 - 8 - 22, height() / 2.0);
    QColor disc = accent_;
    disc.setAlphaF(0.2f);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(marker, 17, 17);
    p.setPen(accent_);
    p.setFont(ui::Fonts::icons(20));
    p.drawText(QRectF(marker.x() - 17, marker.y() - 17, 34, 34), Qt::AlignCenter, QString(QChar(entry_icons::play)));
    QColor border = accent_;
    border.setAlphaF(lastPlayed_ ? 0.78f : 0.38f);
    p.setBrush(Qt::NoBrush);
    // Stroked last so that neither the fill nor the decoration covers the border.
    p.strokePath(path, QPen(border, lastPlayed_ ? 1.5 : 1.0));
    return pixmap;
}

CreateCharacterCard::CreateCharacterCard(l10n::Lang lang, int slotsUsed, int slotsMax, QWidget* parent)
    : QAbstractButton(parent), slotCount_(QStringLiteral("%1/%2").arg(slotsUsed).arg(slotsMax)) {
    setObjectName(QStringLiteral("character-add-slot"));
    setText(character_texts::kNewCharacter.in(lang));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(108);
}

// The base class paints nothing, so label and count are drawn here by hand; a pressed card shows
// by its denser fill, alpha 235 instead of 200.
void CreateCharacterCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 18, 18);
    p.fillPath(path, QColor(8, 20, 30, isDown() ? 235 : 200));
    p.strokePath(path, QPen(QColor(88, 230, 255, 90), 1, Qt::DashLine));
    const QPointF badge(40, height() / 2.0);
    p.setPen(QPen(QColor(88, 230, 255), 1.2));
    p.setBrush(QColor(88, 230, 255, 40));
    p.drawEllipse(badge, 22, 22);
    p.setFont(ui::Fonts::icons(24));
    p.drawText(QRectF(badge.x() - 22, badge.y() - 22, 44, 44), Qt::AlignCenter, QString(QChar(entry_icons::add)));
    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The width leaves 76 at the left for the badge and 44 at the right for the arrow. Title and
    // count meet around the middle: at height 108 the title sits on the bottom of 30 to 54, and
    // the count hangs from 56.
    p.drawText(QRectF(76, height() / 2.0 - 24, width() - 120, 24), Qt::AlignLeft | Qt::AlignBottom, text());
    f.setPixelSize(12);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 150));
    p.drawText(QRectF(76, height() / 2.0 + 2, width() - 120, 20), Qt::AlignLeft | Qt::AlignTop, slotCount_);
    p.setPen(QColor(88, 230, 255));
    p.setFont(ui::Fonts::icons(22));
    p.drawText(QRectF(width() - 44, 0, 30, height()), Qt::AlignCenter, QString(QChar(entry_icons::arrowForward)));
}

}  // namespace character
