/*
 * Draws a figure wearing five pieces of gear, with a box for each slot at its sides and lines
 * linking the two. The inventory is reduced to a map from slot name to colour, in which a missing
 * key means an empty slot; the figure, the links and the badge count follow that map. Each box
 * reads its item directly and reports taps through a callback that carries the slot and the item
 * name. Given the colour map of a previous doll, boxes whose slot was filled or emptied since then
 * fade to their new state.
 */
#include "features/game/sheets/gear_mannequin.h"

#include <QAbstractButton>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/item_icon.h"
#include "game_data/gear_catalog.h"
#include "game_data/gear_slots.h"
#include "game_data/gear_stats.h"
#include "ui/fonts.h"
#include "ui/tween.h"

namespace sheets {

namespace {

const QColor kMannequinGrey = QColor::fromRgba(0xFF5D6B7D);
const QColor kMannequinGreen = QColor::fromRgba(0xFF4FD08A);
const QColor kMannequinCyan = QColor::fromRgba(0xFF55D6F3);
const QColor kBody = QColor::fromRgba(0xFF8A96A5);
const QColor kLimb = QColor::fromRgba(0xFF667383);
const QColor kEmptyFill = QColor::fromRgba(0xFF111923);
const QColor kMannequinText(236, 238, 244);
constexpr char16_t kIconCheckOutline = 0xe92d;  // check_circle_outline
constexpr char16_t kIconCancel = 0xe5c9;         // cancel
constexpr char16_t kIconMinus = 0xe15d;         // remove_circle_outline

constexpr l10n::LocalizedText kEquippedWord{.en = "Equipped", .ko = "착용 중", .ja = "装備中", .zh = "已装备"};
constexpr l10n::LocalizedText kUnequipped{.en = "- Unequipped", .ko = "- 미착용", .ja = "- 未装備", .zh = "- 未装备"};

// Works on a copy and replaces the colour's alpha instead of multiplying it.
QColor alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// Where a slot's box and its link go. The box sits at the left or right edge with its top in
// pixels, while the link's ends scale with the panel: `from` lies on the box's side, `to` on the
// figure.
struct SlotPlace {
    const char* slot;
    bool left;
    int top;
    QPointF from, to;  // link, in fractions of the panel
};
// The slot names are keys: they must match those in itemIn and in the colour map, or a box would
// show as empty.
constexpr SlotPlace kPlaces[] = {
    {"helmet", true, 17, {0.34, 0.145}, {0.445, 0.19}},
    {"cloak", false, 57, {0.66, 0.265}, {0.565, 0.32}},
    {"gloves", true, 130, {0.34, 0.49}, {0.43, 0.46}},
    {"legs", false, 173, {0.66, 0.62}, {0.555, 0.66}},
    {"boots", true, 247, {0.34, 0.84}, {0.455, 0.86}},
};

// Maps a slot name to its inventory field; an unknown name reads the same as an empty slot.
std::optional<QString> itemIn(const zone::InventoryState& inv, const QString& slot) {
    if (slot == QLatin1String("helmet")) return inv.helmet;
    if (slot == QLatin1String("cloak")) return inv.cloak;
    if (slot == QLatin1String("gloves")) return inv.gloves;
    if (slot == QLatin1String("legs")) return inv.legs;
    if (slot == QLatin1String("boots")) return inv.boots;
    return std::nullopt;
}

/// The drawn figure, dressed in the slot colours.
class ManFigure : public QWidget {
public:
    ManFigure(QColor body, QMap<QString, QColor> colours, QWidget* parent)
        : QWidget(parent), body_(body), colours_(std::move(colours)) {
        // Lets clicks pass through the figure, so it cannot block a box that it overlaps.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Shapes are placed in fractions of the widget's size, while stroke widths and the marks'
    // radii stay in pixels. The order of drawing is the stacking order: cloak at the back, then
    // body and limbs, then gear over the limbs, and the marks on top.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const double h = height();
        const auto line = [&](QPointF a, QPointF b, QColor c, double stroke) {
            p.setPen(QPen(c, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(a, b);
        };
        line({0.22 * w, 0.965 * h}, {0.78 * w, 0.965 * h}, alpha(kMannequinGrey, 0.28), 1.2);
        line({0.5 * w, 0.22 * h}, {0.5 * w, 0.91 * h}, QColor(255, 255, 255, 14), 1);
        QPainterPath cloak;
        cloak.moveTo(0.36 * w, 0.27 * h);
        cloak.quadTo(0.2 * w, 0.5 * h, 0.29 * w, 0.63 * h);
        cloak.lineTo(0.71 * w, 0.63 * h);
        cloak.quadTo(0.8 * w, 0.5 * h, 0.64 * w, 0.27 * h);
        cloak.closeSubpath();
        // A worn cloak is tinted with its item's colour; an empty slot still gets a faint outline,
        // so the shape stays readable.
        if (colours_.contains(QStringLiteral("cloak"))) {
            const QColor c = colours_.value(QStringLiteral("cloak"));
            p.fillPath(cloak, alpha(c, 0.17));
            p.strokePath(cloak, QPen(alpha(c, 0.82), 1.6));
        } else {
            p.fillPath(cloak, alpha(kEmptyFill, 0.42));
            p.strokePath(cloak, QPen(alpha(kMannequinGrey, 0.28), 1));
        }
        QColor body = body_;
        body.setAlphaF(0.82f);
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        // Both radii come from the width, which keeps the head round whatever the height is.
        p.drawEllipse(QPointF(0.5 * w, 0.13 * h), 0.16 * w, 0.16 * w);
        p.drawRoundedRect(QRectF(0.34 * w, 0.25 * h, 0.32 * w, 0.34 * h), 0.14 * w, 0.14 * w);
        p.setBrush(kLimb);
        // The left edges mirror around the middle: with a width of 0.12 the arms cover 0.19 to
        // 0.31 and 0.69 to 0.81.
        for (double x : {0.19, 0.69}) p.drawRoundedRect(QRectF(x * w, 0.28 * h, 0.12 * w, 0.31 * h), 0.06 * w, 0.06 * w);
        for (double x : {0.37, 0.515}) p.drawRoundedRect(QRectF(x * w, 0.59 * h, 0.115 * w, 0.35 * h), 0.055 * w, 0.055 * w);
        // Helmet arc over the head and the visor.
        const bool helmet = colours_.contains(QStringLiteral("helmet"));
        // For an empty slot this is an invalid colour, so it may only be used where `helmet` is
        // true.
        const QColor hc = colours_.value(QStringLiteral("helmet"));
        // Slightly larger than the head's 0.16, so the arc clears it. The arc starts at about 190
        // degrees clockwise, just above the left side, and sweeps 157 degrees over the top to the
        // right.
        const double r = 0.195 * w;
        const QRectF arcBox(0.5 * w - r, 0.13 * h - r, 2 * r, 2 * r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(helmet ? alpha(hc, 0.95) : alpha(kMannequinGrey, 0.42), helmet ? 5 : 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles counter-clockwise in 1/16 degree: 3.32 rad clockwise from +x is -3.32 rad.
        p.drawArc(arcBox, int(-3.32 * 180 / M_PI * 16), int(-2.74 * 180 / M_PI * 16));
        line({0.32 * w, 0.145 * h}, {0.68 * w, 0.145 * h}, helmet ? alpha(hc, 0.72) : alpha(kMannequinGrey, 0.30), 1);
        // Draws the parts of one slot alike, so that a pair of gloves or boots changes look
        // together.
        const auto pieces = [&](const char* slot, std::initializer_list<QRectF> rects) {
            const bool filled = colours_.contains(QLatin1String(slot));
            const QColor c = colours_.value(QLatin1String(slot));
            for (const QRectF& rect : rects) {
                QPainterPath path;
                path.addRoundedRect(rect, 0.05 * w, 0.05 * w);
                p.fillPath(path, filled ? alpha(c, 0.34) : alpha(kEmptyFill, 0.78));
                p.strokePath(path, QPen(filled ? alpha(c, 0.9) : alpha(kMannequinGrey, 0.38), filled ? 1.7 : 1.0));
            }
        };
        // These rectangles repeat the limb geometry above: gloves cover the lower end of the arms,
        // legs and boots meet at 0.82 of the height. Moving a limb means moving its gear too.
        pieces("gloves", {QRectF(0.19 * w, 0.455 * h, 0.12 * w, 0.135 * h), QRectF(0.69 * w, 0.455 * h, 0.12 * w, 0.135 * h)});
        pieces("legs", {QRectF(0.37 * w, 0.59 * h, 0.115 * w, 0.23 * h), QRectF(0.515 * w, 0.59 * h, 0.115 * w, 0.23 * h)});
        pieces("boots", {QRectF(0.33 * w, 0.82 * h, 0.155 * w, 0.12 * h), QRectF(0.515 * w, 0.82 * h, 0.155 * w, 0.12 * h)});
        // Mark centres in fractions of the figure, not of the panel as in kPlaces.
        const std::pair<const char*, QPointF> marks[] = {{"helmet", {0.75, 0.10}}, {"cloak", {0.78, 0.33}},
                                                         {"gloves", {0.16, 0.49}}, {"legs", {0.76, 0.68}},
                                                         {"boots", {0.25, 0.88}}};
        for (const auto& [slot, at] : marks) {
            const QPointF c(at.x() * w, at.y() * h);
            if (colours_.contains(QLatin1String(slot))) {
                const QColor colour = colours_.value(QLatin1String(slot));
                // Fades to the same colour at zero alpha, so the glow has no visible edge at its
                // radius of 10.
                QRadialGradient glow(c, 10);
                glow.setColorAt(0, alpha(colour, 0.13));
                glow.setColorAt(1, alpha(colour, 0));
                p.setPen(Qt::NoPen);
                p.setBrush(glow);
                p.drawEllipse(c, 10, 10);
                p.setBrush(alpha(colour, 0.92));
                p.setPen(QPen(alpha(colour, 0.96), 1));
                p.drawEllipse(c, 6.5, 6.5);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(Qt::white, 1.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                // The three corners of the check mark, in pixels from the mark's centre.
                const QPointF check[] = {c + QPointF(-3, 0), c + QPointF(-0.7, 2.3), c + QPointF(3.4, -2.4)};
                p.drawPolyline(check, 3);
            } else {
                p.setBrush(QColor::fromRgba(0xFF17212C));
                p.setPen(QPen(alpha(kMannequinGrey, 0.5), 1));
                p.drawEllipse(c, 6.5, 6.5);
                // An empty slot gets a short dash, so the state does not depend on colour alone.
                p.setPen(QPen(kMannequinGrey, 1.2, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(c + QPointF(-2.8, 0), c + QPointF(2.8, 0));
            }
        }
    }

private:
    QColor body_;
    QMap<QString, QColor> colours_;
};

/// One auxiliary slot box, a button enabled only while the slot is filled; a tap asks to take the
/// piece off.
class SlotBox : public QAbstractButton {
public:
    // Builds the box's contents once for the given item. `fill_` is initialised from `filled_`,
    // which works because `filled_` is declared first; a box starts fully in its final state
    // unless animateFrom is called.
    SlotBox(const QString& slot, const std::optional<QString>& item, l10n::Lang lang, int baseAttack,
            std::function<void()> onTap, QWidget* parent)
        : QAbstractButton(parent), filled_(item.has_value()), fill_(filled_ ? 1 : 0) {
        setObjectName(QStringLiteral("slotBox_") + slot);
        setEnabled(filled_);
        // An empty box is also left out of the tab order, since there is nothing to take off.
        setFocusPolicy(filled_ ? Qt::TabFocus : Qt::NoFocus);
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap) onTap();
        });
        const QString code = l10n::langCode(lang);
        const QString label = catalogs::slotLabel(slot, lang);
        // This one colour serves the icon, the effect line, the mark and the painted border.
        colour_ = item ? QColor::fromRgba(catalogs::gearColorOf(*item)) : kMannequinGrey;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 6, 8, 6);
        // A filled slot shows its item's own icon, an empty one the icon of the slot.
        QLabel* icon = item ? hud::catalogIconLabel(hud::itemIconOf(*item).icon, colour_, 20, this)
                            : hud::catalogIconLabel(catalogs::slotIconFallback(slot), colour_, 20, this);
        icon->setObjectName(QStringLiteral("slotIcon"));
        icon->setFixedWidth(26);
        icon->setAlignment(Qt::AlignCenter);
        row->addWidget(icon);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(0);
        // Adds a line below the previous ones, so the order of calls is the order on screen. Plain
        // text format keeps a name containing markup characters from being interpreted as rich
        // text.
        const auto text = [&](const QString& t, QColor c, int size, bool bold) {
            auto* l = new QLabel(t, this);
            l->setTextFormat(Qt::PlainText);
            l->setFont(ui::Fonts::text(code, size, bold ? QFont::DemiBold : QFont::Normal));
            l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name(QColor::HexArgb)));
            texts->addWidget(l);
            return l;
        };
        text(label, QColor(180, 186, 198), 10, false);
        if (item) {
            const QString name = catalogs::gearDefOf(*item).displayName(lang);
            auto* n = text(name, kMannequinText, 12, true);
            n->setWordWrap(true);
            // Only the first effect line is shown, to keep the box small; an item without effects
            // gets none.
            const QStringList effects = catalogs::gearEffectLines(*item, baseAttack);
            if (!effects.isEmpty()) text(effects.first(), colour_, 10, false);
            // The words are in child labels and the button itself has no text, so a screen reader
            // needs this name.
            setAccessibleName(label + QStringLiteral(": ") + name);
        } else {
            text(kUnequipped.in(lang), kMannequinGrey, 11, false);
            setAccessibleName(label + QStringLiteral(": ") + kUnequipped.in(lang));
        }
        row->addLayout(texts, 1);
        // The character is a code in the icon font, so it only shows as the intended symbol with
        // the font set below.
        auto* mark = new QLabel(QString(QChar(item ? kIconCancel : kIconMinus)), this);
        mark->setFont(ui::Fonts::icons(16));
        mark->setStyleSheet(QStringLiteral("color: %1;").arg(colour_.name()));
        row->addWidget(mark);
        setCursor(filled_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
        fadeColour_ = colour_;
    }

    double fill() const { return fill_; }

    /// The slot was filled with `wasColour`, or empty, on the doll shown before: the fill fades to
    /// the new state.
    void animateFrom(std::optional<QColor> wasColour) {
        // Compares presence only: replacing one item with another shows the new colour at once,
        // without a fade.
        if (wasColour.has_value() == filled_) return;
        // A slot just emptied has only grey as its own colour, so the old item's colour is kept
        // for fading out.
        if (wasColour) fadeColour_ = *wasColour;
        // Jumps to the opposite end first. A slot that was filled and is now empty starts at 1 and
        // runs to 0; a newly filled one runs from 0 to 1.
        fill_ = filled_ ? 0 : 1;
        tween_.start(fill_, filled_ ? 1 : 0, GearMannequin::kFillMs, QEasingCurve(QEasingCurve::OutCubic),
                     [this](double v) {
                         fill_ = v;
                         update();
                     });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The inset of one pixel keeps the border stroke from being cut off at the widget's edge.
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        const QColor dark = QColor::fromRgba(0xFF161D27);
        p.fillPath(path, dark);
        p.strokePath(path, QPen(QColor::fromRgba(0xFF232C38), 1));
        // Leaves just the dark base, which is the whole look of an empty box at rest.
        if (fill_ <= 0) return;
        // The filled look over the empty one, as far as the fill has come.
        const QColor c = filled_ ? colour_ : fadeColour_;
        // Applies to everything painted from here on, so the base above must already be drawn at
        // full opacity.
        p.setOpacity(fill_);
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, alpha(c, 0.22));
        gradient.setColorAt(1, dark);
        p.fillPath(path, gradient);
        p.strokePath(path, QPen(c, 1.4));
    }

private:
    // Must stay declared before `fill_`, whose initialiser reads it.
    bool filled_;
    double fill_;
    QColor colour_;
    QColor fadeColour_;
    ui::Tween tween_;
};

}  // namespace

// Picks the sizes for a panel width, with a separate set below 360. A width of 340 gives boxes of
// 122 and a figure of 95. At 400, 0.27 of the width is 108, which the clamp raises to 132, and the
// figure is 112 wide.
MannequinLayout mannequinLayoutFor(int width) {
    MannequinLayout m;
    m.narrow = width < 360;
    if (m.narrow) {
        m.boxWidth = int(0.36 * width);
        m.figureWidth = int(0.28 * width);
        m.figureHeight = 230;
        m.height = 338;
    } else {
        m.boxWidth = std::clamp(int(0.27 * width), 132, 208);
        m.figureWidth = width >= 430 ? 122 : 112;
        m.figureHeight = 238;
        m.height = 332;
    }
    return m;
}

// Tints the figure when a full set is worn. No set, or an id not listed here, leaves the plain
// body colour.
QColor mannequinBodyColour(const std::optional<QString>& fullSetId) {
    std::optional<QColor> tint;
    if (fullSetId == QStringLiteral("s1")) tint = QColor::fromRgba(0xFFFF7043);
    else if (fullSetId == QStringLiteral("s2")) tint = QColor::fromRgba(0xFF42A5F5);
    else if (fullSetId == QStringLiteral("s3")) tint = QColor::fromRgba(0xFFC0C8D4);
    else if (fullSetId == QStringLiteral("s4")) tint = QColor::fromRgba(0xFFAB47BC);
    if (!tint) return kBody;
    // Moves each channel 18 % of the way to the tint: for "s1", red goes from 138 towards 255 and
    // becomes 159.
    const auto mix = [](int a, int b) { return int(std::lround(a + (b - a) * 0.18)); };
    return QColor(mix(kBody.red(), tint->red()), mix(kBody.green(), tint->green()), mix(kBody.blue(), tint->blue()));
}

// Inserts filled slots only, since the drawing code tests for a slot with contains().
QMap<QString, QColor> mannequinSlotColours(const zone::InventoryState& inventory) {
    QMap<QString, QColor> colours;
    for (const char* slot : catalogs::kAuxSlotOrder)
        if (const auto item = itemIn(inventory, QLatin1String(slot)))
            colours.insert(QLatin1String(slot), QColor::fromRgba(catalogs::gearColorOf(*item)));
    return colours;
}

// Creates the badge, the figure and the boxes as children placed by hand, without a layout.
// `previous` holds the slot colours of the doll shown before; without it nothing is animated.
GearMannequin::GearMannequin(const zone::InventoryState& inventory, l10n::Lang lang, int baseAttack, int width,
                             std::function<void(const QString&, const QString&)> onUnequip, QWidget* parent,
                             const std::optional<QMap<QString, QColor>>& previous)
    : QWidget(parent), lang_(lang), layout_(mannequinLayoutFor(width)), slotColours_(mannequinSlotColours(inventory)) {
    setObjectName(QStringLiteral("gearMannequin"));
    setFixedSize(width, layout_.height);
    auto* badge = new QLabel(QString(QChar(kIconCheckOutline)) + QStringLiteral(" ") + badgeText(), this);
    badge->setObjectName(QStringLiteral("mannequinBadge"));
    // The accent turns green only when the full five slots are filled.
    const QColor accent = filledCount() == 5 ? kMannequinGreen : kMannequinCyan;
    badge->setFont(ui::Fonts::text(l10n::langCode(lang), 12, QFont::DemiBold));
    badge->setText(badgeText());
    badge->setStyleSheet(QStringLiteral("color: %1;").arg(accent.name()));
    // The size must be settled before the move, which uses the label's width to centre it.
    badge->adjustSize();
    badge->move((width - badge->width()) / 2, 10);
    auto* figure = new ManFigure(mannequinBodyColour(inventory.fullSetId()), slotColours_, this);
    // Centres the figure in the frame that paintEvent draws, 48 from the top and 18 from the
    // bottom, together the 66 here. With a height of 332 and a figure of 238, the top is 48 + 28 /
    // 2 = 62.
    figure->setGeometry((width - layout_.figureWidth) / 2, 48 + (layout_.height - 66 - layout_.figureHeight) / 2,
                        layout_.figureWidth, layout_.figureHeight);
    for (const SlotPlace& place : kPlaces) {
        const QString slot = QLatin1String(place.slot);
        const auto item = itemIn(inventory, slot);
        const QString name = item ? catalogs::gearDefOf(*item).displayName(lang) : QString();
        // The lambda holds copies of the callback, slot and name, so it stays valid after the
        // constructor returns.
        auto* box = new SlotBox(slot, item, lang, baseAttack, [onUnequip, slot, name] {
            if (onUnequip) onUnequip(slot, name);
        }, this);
        // At least 70 high, and more when the contents ask for it.
        const int h = std::max(70, box->sizeHint().height());
        box->setGeometry(place.left ? 7 : width - 7 - layout_.boxWidth, place.top, layout_.boxWidth, h);
        if (previous) {
            // A slot missing from the previous map was empty then, which is passed on as no
            // colour.
            const auto was = previous->find(slot);
            box->animateFrom(was != previous->end() ? std::optional<QColor>(*was) : std::nullopt);
        }
        // Stores a reader instead of the box, whose type is local to this file. The box is a child
        // of this widget, so the pointer lasts as long as the widget does.
        fills_.insert(slot, [box] { return box->fill(); });
    }
}

// During a fade this gives the value in between; an unknown slot gives 0.
double GearMannequin::slotFill(const QString& slot) const {
    const auto fill = fills_.find(slot);
    return fill != fills_.end() ? (*fill)() : 0.0;
}

// With three slots filled the English text is "Equipped 3/5".
QString GearMannequin::badgeText() const {
    return kEquippedWord.in(lang_) + QStringLiteral(" ") + QString::number(filledCount()) + QStringLiteral("/5");
}

// Paints what lies behind the children: the frame and the links. Qt paints child widgets after
// their parent, so the boxes and the figure cover any part of a link that runs under them.
void GearMannequin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    // The figure frame.
    const QRectF frame((w - layout_.figureWidth - 18) / 2, 48, layout_.figureWidth + 18, h - 48 - 18);
    p.setPen(QPen(QColor(255, 255, 255, 20), 1));
    p.setBrush(QColor(255, 255, 255, 6));
    p.drawRoundedRect(frame, 14, 14);
    for (const SlotPlace& place : kPlaces) {
        const bool filled = slotColours_.contains(QLatin1String(place.slot));
        const QColor c = filled ? alpha(slotColours_.value(QLatin1String(place.slot)), 0.48) : alpha(kMannequinGrey, 0.14);
        const QPointF a(place.from.x() * w, place.from.y() * h);
        const QPointF b(place.to.x() * w, place.to.y() * h);
        QPainterPath link;
        link.moveTo(a);
        // The link runs level to halfway across, then slants to the figure. In a panel 400 wide
        // the helmet's goes from x 136 to 178 and bends at 157.
        link.lineTo((a.x() + b.x()) / 2, a.y());
        link.lineTo(b);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, filled ? 1.4 : 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(link);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // A dot marks the end at the figure, slightly larger for a filled slot.
        p.drawEllipse(b, filled ? 2.6 : 2.0, filled ? 2.6 : 2.0);
    }
}

}  // namespace sheets
