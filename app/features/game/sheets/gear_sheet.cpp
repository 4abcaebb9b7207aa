/*
 * Builds the gear sheet, a bottom sheet with a header (title, tabs, banner) above one scrolling
 * section, and turns taps into requests to the game. The widgets are not updated in place: a
 * change of inventory, tab, slot or banner text runs rebuild, which makes header and body anew
 * from the game's current values. The exception is the max MP cell, which has its own listener.
 * Equip and unequip taps go out through the game's callbacks and show a banner at once, while the
 * tiles change when the inventory notifies. What must outlast a rebuild, such as the chosen tab,
 * slot and banner text, therefore lives in members of GearSheet.
 */
#include "features/game/sheets/gear_sheet.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "features/game/hud/design/item_icon.h"
#include "features/game/sheets/extent_grid_layout.h"
#include "features/game/sheets/gear_mannequin.h"
#include "features/game/sheets/gear_sheet_texts.h"
#include "features/game/sheets/scroll_place.h"
#include "features/game/sheets/sheet_kit.h"
#include "features/game/sheets/supply_crate_dialog.h"
#include "features/game/sheets/tab_cross_fade.h"
#include "game_data/gear_catalog.h"
#include "game_data/gear_slots.h"
#include "game_data/gear_stats.h"
#include "game_data/material_catalog.h"
#include "game_data/potion_catalog.h"
#include "game_data/world_metrics.h"
#include "ui/button.h"
#include "ui/elided_label.h"
#include "ui/fonts.h"
#include "ui/frame.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace sheets {

namespace {

const QColor kCyan = QColor::fromRgba(0xFF55D6F3);
const QColor kGreen = QColor::fromRgba(0xFF4FD08A);
const QColor kRed = QColor::fromRgba(0xFFFF6E6E);
const QColor kGearText(236, 238, 244);
const QColor kGearGrey(150, 156, 170);
const QColor kDarkBorder = QColor::fromRgba(0xFF232C38);
const QColor kBannerIcon = QColor::fromRgba(0xFF2FE0C6);
/// Black at 62 % behind the sheet.
const QColor kBackdrop(0, 0, 0, 158);
constexpr int kMaxPanelWidth = 1040;
// Caps the scrolling body and also the width handed to the paper doll, so the doll does not
// outgrow the column it sits in.
constexpr int kMaxBodyWidth = 900;
/// Grid columns of the item and potion tiles are at most this wide, the material tiles' at most kWideTileMaxWidth.
constexpr int kTileMaxWidth = 220;
constexpr int kWideTileMaxWidth = 520;

constexpr char16_t kIconShield = 0xe32a;   // security
constexpr char16_t kIconPerson = 0xe7fd;   // person
constexpr char16_t kIconLock = 0xe897;     // lock
constexpr char16_t kIconInfo = 0xe88e;     // info
constexpr char16_t kIconClose = 0xe5cd;
constexpr char16_t kIconSets = 0xe8f9;     // work (a case of gear)
constexpr char16_t kIconArmor = 0xe32a;    // security
constexpr char16_t kIconParts = 0xe869;    // build
constexpr char16_t kIconPotions = 0xe544;  // local_drink

/// A rounded box painted with a fill, a border and an optional glow; a tap calls onTap.
class CardBox : public QWidget {
public:
    CardBox(QColor fillTop, QColor fillBottom, QColor border, double borderWidth, QWidget* parent)
        : QWidget(parent), top_(fillTop), bottom_(fillBottom), border_(border), borderWidth_(borderWidth) {}
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A pen is centred on its path, so half the border lies outside it. For a border of 1.5
        // the inset is 1.25, which leaves the stroke half a pixel inside the widget instead of cut
        // off at its edge.
        const double inset = borderWidth_ / 2 + 0.5;
        path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, top_);
        fill.setColorAt(1, bottom_);
        p.fillPath(path, fill);
        p.strokePath(path, QPen(border_, borderWidth_));
    }
    // Acts on release, and not if the pointer has left the card by then, so a press can be called
    // off by dragging away. A card without onTap ignores the tap. The call comes last because it
    // can rebuild the section that holds this very card.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
    }

private:
    QColor top_, bottom_, border_;
    double borderWidth_;
};

// Works on its own copy of the colour, so the shared constants passed in stay as they are.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

}  // namespace

// Sets up the lasting frame once: content_ holds the scroll area, and the header is put above it
// by rebuildHeader. The first rebuild comes last because it needs contentColumn_, scroll_ and
// tabFade_ to exist. From then on the inventory listener repeats it.
GearSheet::GearSheet(game::IsoHuntGame& game, l10n::Lang lang, std::function<void(const QString&)> narrate,
                     QWidget* parent)
    : QWidget(parent), game_(game), lang_(lang), narrate_(std::move(narrate)) {
    setObjectName(QStringLiteral("gearSheet"));
    setFont(ui::Fonts::text(l10n::langCode(lang)));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(12, 10, 12, 12);
    column_->setSpacing(10);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("gearSheetContent"));
    contentColumn_ = new QVBoxLayout(content_);
    contentColumn_->setContentsMargins(0, 0, 0, 0);
    contentColumn_->setSpacing(10);
    scroll_ = sheet_kit::darkScrollArea(content_);
    scroll_->setObjectName(QStringLiteral("gearSheetScroll"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    contentColumn_->addWidget(scroll_, 1);
    column_->addWidget(content_);
    tabFade_ = new TabCrossFade(scroll_);
    inventorySubscription_ = game_.inventory.listen([this](const auto&) { rebuild(); });
    // Only results that arrive while the sheet is open are shown.
    enhanceSubscription_ = game_.lastEnhance.listen([this](const auto&) { onEnhanceResult(); });
    rebuild();
}

// Asks for 92 % of the navigator's height, the same share showGearPaperdollSheet sets as the
// route's limit. Without a navigator it assumes a height of 720, which gives 662 after the cut to
// int.
QSize GearSheet::sizeHint() const {
    const QWidget* navigator = ui::Navigator::of(this);
    const int height = navigator != nullptr ? navigator->height() : 720;
    return {kMaxPanelWidth, int(height * 0.92)};
}

void GearSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The path runs 24 pixels past the bottom edge, more than the corner radius of 22, so the
    // lower corners fall outside the widget and the sheet meets the screen edge square.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 24), 22, 22);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(24, 30, 40));
    fill.setColorAt(1, QColor(12, 15, 21));
    p.fillPath(path, fill);
}

// Choosing the tab already open does nothing, which spares a rebuild and leaves the scroll place
// alone.
void GearSheet::selectSection(Section section) {
    if (section == section_) return;
    section_ = section;
    rebuild();
}

// Shows the text as a banner in the header for kToastMs. The text is kept in toastText_ so that a
// rebuild for another reason in the meantime, such as a new inventory, still draws the banner.
void GearSheet::toast(const QString& text) {
    toastText_ = text;
    rebuild();
    toastTimer_.startSingleShot(game_.scheduler(), kToastMs, [this] {
        // A sheet that is not visible is left untouched, so no widgets are built for it.
        if (!isVisible()) return;
        toastText_.clear();
        rebuild();
    });
}

// Replaces both halves of the sheet. Callers change their member first (section_, selectedSlot_ or
// toastText_) and then call this, since the builders read those members.
void GearSheet::rebuild() {
    rebuildHeader();
    rebuildBody();
}

void GearSheet::rebuildHeader() {
    if (header_) {
        // The old header may hold the tab button whose click led here, so it is not deleted on the
        // spot but left to the event loop. Hiding it first takes it out of the layout at once;
        // otherwise both headers would take up room until the deletion.
        header_->hide();
        header_->deleteLater();
    }
    header_ = new QWidget(content_);
    header_->setObjectName(QStringLiteral("gearSheetHeader"));
    auto* column = new QVBoxLayout(header_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildTitle(header_));
    column->addWidget(buildTabs(header_));
    if (!toastText_.isEmpty()) column->addWidget(buildBanner(header_));
    // Index 0 keeps the header above the scroll area, which the constructor added to the same
    // column.
    contentColumn_->insertWidget(0, header_);
    // A child made under a parent that is already visible starts out hidden, so it is shown
    // explicitly.
    header_->show();
}

void GearSheet::rebuildBody() {
    // The same tab keeps the reader's place across inventories and banners; another tab starts at the top.
    const bool sameSection = shownSection_ == section_;
    // On the first build shownSection_ is empty, so neither flag is set: the body starts at the
    // top and nothing fades. Going from sets to armor makes newTab true, and a rebuild within
    // armor makes sameSection true.
    const bool newTab = shownSection_.has_value() && !sameSection;
    // Must be read before the body is replaced, since it describes the scroll position of the old
    // one.
    const int place = sameSection ? scrollPlace(scroll_) : 0;
    // The fade takes its picture while the old body is still in place and starts after the new one
    // is in. Capturing later would catch the new section instead of the one being left.
    if (newTab) tabFade_->capture();
    QWidget* body = section_ == Section::sets ? buildSetsSection(scroll_) : buildItemList(scroll_);
    body->setMaximumWidth(kMaxBodyWidth);
    replaceScrollBody(scroll_, body, place);
    shownSection_ = section_;
    if (newTab) tabFade_->start();
}

// Builds the top row: name, level, a pill for the worn set and the close button. Nothing here
// listens for changes itself, so name and level are refreshed when something else causes a
// rebuild.
QWidget* GearSheet::buildTitle(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(sheet_kit::glyphLabel(kIconShield, 26, kCyan, row));
    const QString code = l10n::langCode(lang_);
    // Cuts a level at the end of the title, as the level has its own label below: "Rowan (Lv 12)"
    // becomes "Rowan". The pattern is tied to the end, so the same text in the middle of a name
    // stays. It is static so that it is compiled once.
    static const QRegularExpression levelSuffix(QStringLiteral(" \\(Lv \\d+\\)$"));
    QString name = game_.pcTitle.value();
    name.remove(levelSuffix);
    const auto& prog = game_.lastProg;
    // Without progress data the level shows as 1. This limit of 120 is for display; the stats use
    // a different upper limit, the curve's break level.
    const int level = std::clamp(prog ? prog->level : 1, 1, 120);
    auto* names = new QVBoxLayout();
    names->setSpacing(0);
    auto* nameLabel = sheet_kit::label(name, kGearText, ui::Fonts::text(code, 16, QFont::Bold), row);
    nameLabel->setObjectName(QStringLiteral("gearName"));
    names->addWidget(nameLabel);
    auto* levelLabel = sheet_kit::label(QStringLiteral("Lv ") + QString::number(level), kGearGrey, ui::Fonts::text(code, 12), row);
    levelLabel->setObjectName(QStringLiteral("gearLevel"));
    names->addWidget(levelLabel);
    line->addLayout(names, 1);
    const auto worn = game_.inventory.value().fullSetId();
    // A worn set that is missing from the bonus table gets no pill.
    if (worn && catalogs::kGearSetBonus.contains(*worn)) {
        const QColor c = sheetSetColour(*worn);
        auto* pill = sheet_kit::label(QStringLiteral("● ") + catalogs::gearSetDisplayName(*worn, lang_), c,
                           ui::Fonts::text(code, 13, QFont::DemiBold), row);
        pill->setObjectName(QStringLiteral("gearWornSet"));
        // A single arg call fills both places marked %1, so text and border share the colour.
        pill->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 10px; padding: 2px 10px;")
                                .arg(c.name()));
        line->addWidget(pill);
    }
    auto* close = new ui::Button(QString(), ui::Button::Style::text, kIconClose, row);
    close->setObjectName(QStringLiteral("gearClose"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setFixedSize(40, 40);
    close->setColors(Qt::transparent, kGearText);
    // Pops just when this sheet is the top route. Without the check, a click while something else
    // lies on top would close that other route.
    connect(close, &QAbstractButton::clicked, this, [this] {
        auto* navigator = ui::Navigator::of(this);
        if (navigator && navigator->top() && navigator->top()->content() == this) navigator->pop();
    });
    line->addWidget(close);
    return row;
}

// Builds the four tab buttons from one table. The number beside a label is a total of pieces from
// gearTabCounts, while the accessible name carries the label alone.
QWidget* GearSheet::buildTabs(QWidget* parent) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("gearTabs"));
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const GearTabCounts counts = gearTabCounts(game_.inventory.value());
    struct Tab {
        Section section;
        const l10n::LocalizedText* label;
        char16_t icon;
        QColor colour;
        int count;
        const char* name;
    };
    const Tab tabs[] = {
        {Section::sets, &gear_sheet_texts::kSets, kIconSets, kCyan, counts.sets, "gearTab_sets"},
        {Section::armor, &gear_sheet_texts::kArmor, kIconArmor, QColor::fromRgba(0xFF6FA8FF), counts.armor, "gearTab_armor"},
        {Section::parts, &gear_sheet_texts::kParts, kIconParts, QColor::fromRgba(0xFFFFB74D), counts.parts, "gearTab_parts"},
        {Section::potions, &gear_sheet_texts::kPotions, kIconPotions, QColor::fromRgba(0xFFFF5252), counts.potions, "gearTab_potions"},
    };
    for (const Tab& tab : tabs) {
        const bool selected = tab.section == section_;
        const QString label = tab.label->in(lang_);
        auto* button = new ui::Button(label + QStringLiteral("  ") + QString::number(tab.count),
                                      ui::Button::Style::filled, tab.icon, strip);
        button->setObjectName(QLatin1String(tab.name));
        button->setAccessibleName(label);
        button->setCheckable(true);
        button->setChecked(selected);
        button->setFixedHeight(40);
        button->setColors(selected ? withAlpha(tab.colour, 0.22) : QColor(255, 255, 255, 10),
                          selected ? tab.colour : kGearGrey);
        // The section is copied into the handler, because tab refers to an array that is gone once
        // this method returns.
        connect(button, &QAbstractButton::clicked, this, [this, section = tab.section] { selectSection(section); });
        line->addWidget(button, 1);
    }
    return strip;
}

QWidget* GearSheet::buildBanner(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("gearBanner"));
    box->setAccessibleName(toastText_);
    // The id selector limits the box to the banner itself; a bare rule would be inherited and draw
    // a border around the icon and text labels too.
    box->setStyleSheet(QStringLiteral("#gearBanner { background: rgba(8, 10, 14, 230); border: 1px solid rgba(85, 214, 243, 90);"
                                      " border-radius: 10px; }"));
    // Lets Qt paint the style sheet's background on a plain QWidget.
    box->setAttribute(Qt::WA_StyledBackground);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(10, 6, 10, 6);
    line->addWidget(sheet_kit::glyphLabel(kIconInfo, 18, kBannerIcon, box));
    auto* text = sheet_kit::label(toastText_, kGearText, ui::Fonts::text(l10n::langCode(lang_), 13), box);
    text->setWordWrap(true);
    line->addWidget(text, 1);
    return box;
}

// Lays out the sets tab from top to bottom: stats, the row of set cards, then the owned weapons,
// armor and accessories. The cards act on a whole set; the tiles below them are there to look at,
// since tapping one just shows a hint.
QWidget* GearSheet::buildSetsSection(QWidget* parent) {
    auto* body = new QWidget(parent);
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildStatsPanel(body));
    column->addSpacing(18);
    column->addWidget(sheet_kit::label(gear_sheet_texts::kEquipASet.in(lang_), kGearText, ui::Fonts::text(l10n::langCode(lang_), 14, QFont::Bold), body));
    // The five cards are a horizontal list: a sheet narrower than the row scrolls it sideways.
    auto* strip = new QScrollArea(body);
    strip->setObjectName(QStringLiteral("setCardList"));
    sheet_kit::makeScrollTransparent(strip);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    // setStyleSheet replaces the whole sheet, so the scroll bar rules are appended to what the
    // strip already has. For the same reason makeScrollTransparent has to run before this.
    strip->setStyleSheet(strip->styleSheet() +
                         QStringLiteral("QScrollBar:horizontal { height: 6px; background: transparent; margin: 0; }"
                                        "QScrollBar::handle:horizontal { background: rgba(255, 255, 255, 70);"
                                        " border-radius: 3px; min-width: 24px; }"
                                        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
                                        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal"
                                        " { background: transparent; }"));
    auto* row = new QWidget(strip);
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    const zone::InventoryState& inventory = game_.inventory.value();
    // The default card counts as chosen when no full set is worn.
    cards->addWidget(buildDefaultCard(row, !inventory.fullSetId().has_value()));
    for (const char* setId : kSetCardOrder) cards->addWidget(buildSetCard(row, setCardModel(QLatin1String(setId), inventory)));
    // The cards have a fixed size, so the stretch takes the spare width and keeps them together at
    // the left.
    cards->addStretch(1);
    strip->setWidget(row);
    // 96 is the fixed height of a card, and the extra 8 leave room for the 6 pixel scroll bar. The
    // five cards need 5 * 116 + 4 * 8 = 612 pixels of width before the bar is wanted.
    strip->setFixedHeight(96 + 8);
    column->addWidget(strip);
    column->addSpacing(18);
    buildSlotInventory(body, column, {QStringLiteral("weapon"), QStringLiteral("armor"), QStringLiteral("accessory")});
    column->addStretch(1);
    return body;
}

// Used by the sets tab and the armor tab. The cells come ready formatted from gearStatCells; this
// method places them and picks green for the highlighted ones.
QWidget* GearSheet::buildStatsPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("gearStats"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#gearStats { background: rgba(255, 255, 255, 10); border-radius: 12px; }"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    const int knee = int(core::XpCurve::instance().xpCurveBreakLevel);
    // The level stops at the break level of the XP curve: with a break level of 100, level 130 is
    // computed as 100. The inner max keeps the upper limit at 1 or more, because std::clamp is
    // undefined when the limits cross. baseAtkForLevel applies the same rule, and the two must
    // agree or cards and panel would show different figures.
    const int level = std::clamp(game_.lastProg ? game_.lastProg->level : 1, 1, std::max(1, knee));
    const QList<GearStatCell> cells =
        gearStatCells(game_.inventory.value(), level, game_.lvUpPoints.value(), game_.maxMp.value(), lang_);
    const QString code = l10n::langCode(lang_);
    for (int i = 0; i < cells.size(); ++i) {
        auto* cell = new QVBoxLayout();
        cell->setSpacing(0);
        cell->addWidget(sheet_kit::label(cells[i].label, kGearGrey, ui::Fonts::text(code, 11), panel));
        auto* value = sheet_kit::label(cells[i].value, cells[i].highlighted ? kGreen : kGearText, ui::Fonts::text(code, 15, QFont::Bold), panel);
        value->setObjectName(QStringLiteral("gearStat_%1").arg(i));
        cell->addWidget(value);
        // Four cells to a row: index 5 lands in row 1, column 1.
        grid->addLayout(cell, i / 4, i % 4);
        if (i == 7) {
            // Max MP follows its own notifier without rebuilding the sheet.
            QPointer<QLabel> mp(value);
            // The label belongs to this panel and goes away with it, while the subscription is a
            // member of the sheet and can still fire, for instance after a change to the parts
            // tab. The QPointer turns such a call into a no-op. The limit of 100 repeats the
            // highlight rule of gearStatCells, so a live update and a rebuild give the same
            // colour.
            maxMpSubscription_ = game_.maxMp.listen([mp](int v) {
                if (!mp) return;
                mp->setText(QString::number(v));
                mp->setStyleSheet(QStringLiteral("color: %1;").arg((v > 100 ? kGreen : kGearText).name()));
            });
        }
    }
    return panel;
}

// Draws one card in one of three states: worn (tinted, with an enhance button), complete but not
// worn (coloured border, equip line) and incomplete (dimmed, with the missing slots and a lock
// line). Worn is tested first, so it wins over the other two.
QWidget* GearSheet::buildSetCard(QWidget* parent, const SetCardModel& m) {
    const QColor c = sheetSetColour(m.setId);
    CardBox* card = nullptr;
    if (m.worn) card = new CardBox(withAlpha(c, 0.45), withAlpha(c, 0.12), c, 1.5, parent);
    else if (m.complete) card = new CardBox(QColor(30, 36, 48), QColor(20, 24, 32), withAlpha(c, 0.6), 1.4, parent);
    else card = new CardBox(QColor(30, 36, 48), QColor(20, 24, 32), kDarkBorder, 1, parent);
    card->setObjectName(QStringLiteral("setCard_") + m.setId);
    card->setFixedSize(116, 96);
    // The effect fades the card together with its child labels, which a paler fill in CardBox
    // would not do.
    if (!m.worn && !m.complete) {
        auto* dim = new QGraphicsOpacityEffect(card);
        dim->setOpacity(0.55);
        card->setGraphicsEffect(dim);
    }
    const QString code = l10n::langCode(lang_);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);
    auto* first = new QHBoxLayout();
    QString title = catalogs::gearSetDisplayName(m.setId, lang_);
    // Level 0 adds nothing to the title; level 2 appends " +2".
    if (m.level > 0) title += QStringLiteral(" +") + QString::number(m.level);
    auto* name = sheet_kit::label(title, c, ui::Fonts::text(code, 12, QFont::Bold), card);
    first->addWidget(name, 1);
    auto* owned = sheet_kit::label(QString::number(m.owned) + QStringLiteral("/3"), m.complete ? kGreen : kGearGrey,
                        ui::Fonts::text(code, 11, QFont::DemiBold), card);
    owned->setObjectName(QStringLiteral("setOwned"));
    first->addWidget(owned);
    column->addLayout(first);
    QString second;
    QColor secondColour = kGearGrey;
    // The second line depends on completeness, not on being worn. A complete set missing from the
    // bonus table leaves the line empty.
    if (m.complete) {
        const catalogs::GearSetBonus* bonus = catalogs::kGearSetBonus.find(m.setId);
        if (bonus) {
            const int base = baseAtkForLevel();
            // The set's percentage is turned into points of attack for the character's current
            // level: a base of 40 with atkPct 50 shows "ATK +20".
            second = QStringLiteral("ATK +") + QString::number(base * bonus->atkPct / 100);
            // Speed is left out when the set gives less than 1, so the line has no "AS +0".
            if (bonus->atkSpeed >= 1) second += QStringLiteral("  ·  AS +") + QString::number(bonus->atkSpeed);
            second += QStringLiteral("  ·  DEF +") + QString::number(bonus->def);
        }
    } else if (!m.missingSlots.isEmpty()) {
        QStringList labels;
        for (const QString& slot : m.missingSlots) labels << catalogs::slotLabel(slot, lang_);
        second = gear_sheet_texts::kMissing.in(lang_) + QStringLiteral(": ") + labels.join(QStringLiteral(", "));
        secondColour = kRed;
    }
    auto* secondLabel = sheet_kit::label(second, secondColour, ui::Fonts::text(code, 10), card);
    secondLabel->setObjectName(QStringLiteral("setDetail"));
    secondLabel->setWordWrap(true);
    column->addWidget(secondLabel, 1);
    if (m.worn) {
        // Needing materials is the default text, replaced for the two other states a worn set can
        // have. An affordable set at level 2 reads "+3", the level it would reach.
        QString label = gear_sheet_texts::kNeedMaterials.in(lang_);
        if (m.enhance == SetCardModel::Enhance::max) label = gear_sheet_texts::kMax.in(lang_);
        else if (m.enhance == SetCardModel::Enhance::affordable)
            label = gear_sheet_texts::kEnhance.in(lang_) + QStringLiteral(" +") + QString::number(m.level + 1);
        const bool enabled = m.enhance == SetCardModel::Enhance::affordable;
        auto* enhance = new ui::Button(label, ui::Button::Style::filled, 0, card);
        enhance->setObjectName(QStringLiteral("setEnhance"));
        enhance->setFixedHeight(24);
        enhance->setColors(enabled ? c : QColor(90, 96, 110), enabled ? QColor(20, 20, 24) : QColor(200, 200, 210));
        // A disabled button lets the tap through to the card.
        enhance->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
        // The set id is copied, because m is a reference to a model that lives no longer than the
        // building of the card. The outcome comes back through lastEnhance and is shown by
        // onEnhanceResult.
        connect(enhance, &QAbstractButton::clicked, this, [this, setId = m.setId] { game_.enhanceSet(setId); });
        column->addWidget(enhance);
    } else if (m.complete) {
        column->addWidget(sheet_kit::label(gear_sheet_texts::kEquip.in(lang_), c, ui::Fonts::text(code, 12, QFont::Bold), card));
    } else {
        auto* lockLine = new QHBoxLayout();
        lockLine->addWidget(sheet_kit::glyphLabel(kIconLock, 12, kGearGrey, card));
        // Repeats the star once for each tier: tier 3 gives three stars, and tier 0, used for a
        // set without a bonus entry, gives none.
        lockLine->addWidget(sheet_kit::label(QString(m.tier, QChar(0x2605)), kGearGrey, ui::Fonts::text(code, 11), card), 1);
        column->addLayout(lockLine);
    }
    // Set in all three states. An incomplete set can be tapped as well, and equipSet then answers
    // with the missing pieces instead of equipping.
    card->onTap = [this, setId = m.setId] { equipSet(setId); };
    return card;
}

// The card for wearing no set, with the same size and frame as the set cards so that the row stays
// even. Its highlight and bottom line follow noSetWorn.
QWidget* GearSheet::buildDefaultCard(QWidget* parent, bool noSetWorn) {
    auto* card = noSetWorn ? new CardBox(withAlpha(kCyan, 0.3), withAlpha(kCyan, 0.08), kCyan, 1.5, parent)
                           : new CardBox(QColor(30, 36, 48), QColor(20, 24, 32), kDarkBorder, 1, parent);
    card->setObjectName(QStringLiteral("setCard_default"));
    card->setFixedSize(116, 96);
    const QString code = l10n::langCode(lang_);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);
    auto* first = new QHBoxLayout();
    first->addWidget(sheet_kit::glyphLabel(kIconPerson, 14, kGearText, card));
    first->addWidget(sheet_kit::label(gear_sheet_texts::kDefault.in(lang_), kGearText, ui::Fonts::text(code, 12, QFont::Bold), card), 1);
    column->addLayout(first);
    auto* line = sheet_kit::label(gear_sheet_texts::kRemoveSetLine.in(lang_), kGearGrey, ui::Fonts::text(code, 10), card);
    line->setWordWrap(true);
    column->addWidget(line, 1);
    auto* state = sheet_kit::label(noSetWorn ? gear_sheet_texts::kEquipped.in(lang_) : gear_sheet_texts::kEquip.in(lang_), noSetWorn ? kCyan : kGearText,
                        ui::Fonts::text(code, 12, QFont::Bold), card);
    state->setObjectName(QStringLiteral("defaultState"));
    column->addWidget(state);
    // With no set worn onTap stays empty, and CardBox then ignores the tap, so no needless unequip
    // requests go out.
    if (!noSetWorn) card->onTap = [this] { unequipSet(); };
    return card;
}

namespace {

constexpr l10n::LocalizedText kNoneYet{.en = "None yet — defeat monsters to obtain",
                                       .ko = "아직 없음 — 몬스터를 처치해 획득",
                                       .ja = "まだありません — モンスターを倒して入手",
                                       .zh = "暂无 — 击败怪物获得"};
constexpr l10n::LocalizedText kCrateTitle{.en = "Recovered Supply Crate", .ko = "회수 보급 상자", .ja = "回収補給ボックス", .zh = "回收补给箱"};
// Glyphs of the item icon font: the supply crate, the parts group and a material the catalog lacks.
constexpr char32_t kIconCrate = 0xF49E;
constexpr char32_t kIconPartsGroup = 0xF2DB;
constexpr char32_t kIconUnknownMaterial = 0xF1B2;
constexpr char16_t kIconCheck = 0xe86c;  // check_circle
const QColor kSlotGrey = QColor::fromRgba(0xFF5D6B7D);
const QColor kAmberTab = QColor::fromRgba(0xFFFFB74D);

// These are the slots of kSetSlots. The tiles use this to tell pieces that go on as a whole set
// from those worn singly.
bool isMainSetSlot(const QString& slot) {
    return slot == QLatin1String("weapon") || slot == QLatin1String("armor") || slot == QLatin1String("accessory");
}

// Compares the id with all eight worn fields, so it needs no knowledge of which slot the item
// belongs to.
bool isEquipped(const zone::InventoryState& inv, const QString& id) {
    for (const auto* slot : {&inv.weapon, &inv.armor, &inv.accessory, &inv.helmet, &inv.cloak, &inv.gloves, &inv.legs,
                             &inv.boots})
        if (*slot == id) return true;
    return false;
}

/// An item's icon centred in a square box of `box` pixels.
QWidget* itemIconBox(const hud::CatalogIcon& icon, const QColor& colour, int pixelSize, int box, QWidget* parent) {
    QLabel* label = hud::catalogIconLabel(icon, colour, pixelSize, parent);
    label->setObjectName(QStringLiteral("itemIcon"));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(box, box);
    return label;
}

}  // namespace

// Serves the three tabs other than sets. Potions is the final else, so a newly added section would
// land there unless it gets its own branch.
QWidget* GearSheet::buildItemList(QWidget* parent) {
    auto* body = new QWidget(parent);
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (section_ == Section::armor) buildArmorSection(body, column);
    else if (section_ == Section::parts) buildPartsSection(body, column);
    else buildPotionsSection(body, column);
    column->addStretch(1);
    return body;
}

// Puts the paper doll and stats above the owned pieces of the auxiliary slots. A tap on the doll
// and a tap on a worn tile both end in unequipItem.
void GearSheet::buildArmorSection(QWidget* body, QVBoxLayout* column) {
    const zone::InventoryState& inventory = game_.inventory.value();
    // The sheet's margins and the scroll bar.
    const int width = std::min(kMaxBodyWidth, std::max(300, this->width() - 44));
    // The doll is given the colours of the one before it, so it must be made before
    // shownSlotColours_ is overwritten. In the other order it would be compared with itself and no
    // slot would fade.
    auto* doll = new GearMannequin(inventory, lang_, baseAtkForLevel(), width,
                                   [this](const QString& slot, const QString& name) { unequipItem(slot, name); }, body,
                                   shownSlotColours_);
    // The next paper doll animates the slots that changed since this one.
    shownSlotColours_ = mannequinSlotColours(inventory);
    column->addWidget(doll, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(buildStatsPanel(body));
    column->addSpacing(18);
    QStringList slotIds;
    for (const char* slot : catalogs::kAuxSlotOrder) slotIds << QLatin1String(slot);
    buildSlotInventory(body, column, slotIds);
}

// Draws the slot tabs and, below them, a tile for each owned item of the chosen slot. slotIds must
// not be empty, since first() is called on it.
void GearSheet::buildSlotInventory(QWidget* body, QVBoxLayout* column, const QStringList& slotIds) {
    const QString code = l10n::langCode(lang_);
    const zone::InventoryState& inventory = game_.inventory.value();
    // The sets and armor tabs share selectedSlot_. If helmet was picked on the armor tab, the sets
    // tab falls back to weapon but leaves the member alone, so helmet is still chosen on the way
    // back.
    const QString shown = slotIds.contains(selectedSlot_) ? selectedSlot_ : slotIds.first();
    if (slotIds.size() > 1) {
        auto* strip = new QHBoxLayout();
        strip->setSpacing(4);
        for (const QString& slot : slotIds) {
            const bool selected = slot == shown;
            const QColor colour = QColor::fromRgba(catalogs::tabColor(slot));
            auto* tab = new ui::Button(catalogs::slotLabel(slot, lang_), ui::Button::Style::text, 0, body);
            tab->setObjectName(QStringLiteral("slotTab_") + slot);
            tab->setFixedHeight(38);
            tab->setColors(selected ? withAlpha(colour, 0.16) : QColor(Qt::transparent), selected ? colour : kSlotGrey);
            // The handler stores the slot before rebuilding, because the new body reads
            // selectedSlot_. The slot is copied, as the list it comes from does not outlive the
            // call that builds the tabs.
            connect(tab, &QAbstractButton::clicked, this, [this, slot] {
                selectedSlot_ = slot;
                rebuild();
            });
            strip->addWidget(tab, 1);
        }
        column->addLayout(strip);
    }
    QList<QString> owned;
    for (const auto& [id, count] : inventory.stackables)
        if (count > 0 && catalogs::gearDefOf(id).slot == shown) owned << id;
    // Sorting by id gives the tiles a fixed order, so they do not change places when the sheet is
    // rebuilt.
    std::sort(owned.begin(), owned.end());
    if (owned.isEmpty()) {
        auto* none = sheet_kit::label(kNoneYet.in(lang_), kGearGrey, ui::Fonts::text(code, 13), body);
        none->setObjectName(QStringLiteral("gearNoneYet"));
        column->addWidget(none);
        return;
    }
    auto* grid = new ExtentGridLayout(kTileMaxWidth, 142, 8);
    const int base = baseAtkForLevel();
    for (const QString& id : owned) {
        const catalogs::GearDef def = catalogs::gearDefOf(id);
        const QColor c = QColor::fromRgba(catalogs::gearColorOf(id));
        const bool equipped = isEquipped(inventory, id);
        const int count = inventory.stackables.count(id);
        auto* tile = equipped ? new CardBox(withAlpha(c, 0.35), withAlpha(c, 0.08), c, 1.6, body)
                              : new CardBox(QColor::fromRgba(0xFF161D27), QColor::fromRgba(0xFF161D27), kDarkBorder, 1, body);
        tile->setObjectName(QStringLiteral("gearTile_") + id);
        auto* inner = new QVBoxLayout(tile);
        inner->setContentsMargins(10, 8, 10, 8);
        auto* top = new QHBoxLayout();
        top->addWidget(itemIconBox(hud::itemIconOf(id).icon, c, 26, 34, tile));
        top->addStretch(1);
        // A single piece that is not worn gets no count, while a worn one shows its count even
        // when that is 1.
        if (equipped || count > 1) {
            auto* n = sheet_kit::label(QStringLiteral("×") + QString::number(count), equipped ? c : kGearGrey, ui::Fonts::text(code, 12), tile);
            n->setObjectName(QStringLiteral("gearTileCount"));
            top->addWidget(n);
        }
        inner->addLayout(top);
        auto* name = sheet_kit::label(def.displayName(lang_), kGearText, ui::Fonts::text(code, 13, QFont::DemiBold), tile);
        name->setWordWrap(true);
        inner->addWidget(name);
        // Just the first two effect lines are shown, to fit the fixed tile; mid copes with a
        // shorter list.
        auto* effects = sheet_kit::label(catalogs::gearEffectLines(id, base).mid(0, 2).join(QStringLiteral("  ·  ")), c,
                              ui::Fonts::text(code, 11), tile);
        effects->setWordWrap(true);
        inner->addWidget(effects);
        auto* stars = new QHBoxLayout();
        stars->addWidget(sheet_kit::label(QString(catalogs::gearTier(id), QChar(0x2605)), kGearGrey, ui::Fonts::text(code, 11), tile));
        stars->addStretch(1);
        if (equipped) stars->addWidget(sheet_kit::glyphLabel(kIconCheck, 14, c, tile));
        inner->addLayout(stars);
        // The values are copied because the loop's locals are gone by the time of a tap. The
        // equipped flag is as old as the tile, which is fine since a change of inventory builds
        // new tiles.
        tile->onTap = [this, id, slot = def.slot, name = def.displayName(lang_), equipped] {
            // Main-set pieces go on only as a whole set.
            if (isMainSetSlot(slot)) narrateAndToast(gear_sheet_texts::kOneByOneHint.in(lang_));
            else if (equipped) unequipItem(slot, name);
            else equipItem(id, name);
        };
        grid->addWidget(tile);
    }
    column->addLayout(grid);
}

// Lists the supply crates first, under a header with their total, and then the other materials.
// The crate header is shown even when there are none, with a total of 0.
void GearSheet::buildPartsSection(QWidget* body, QVBoxLayout* column) {
    const QString code = l10n::langCode(lang_);
    QList<std::pair<QString, int>> containers;
    QList<std::pair<QString, int>> parts;
    for (const auto& [id, count] : game_.inventory.value().materials) {
        // An id may remain in the map with a count of 0; such entries get no tile.
        if (count <= 0) continue;
        // Both branches name a list of the same type, so the append goes to the chosen list itself
        // and not to a copy. A material the catalog lacks goes to the parts, as in gearTabCounts.
        const auto* def = catalogs::kMaterialCatalog.find(id);
        (def && def->category == catalogs::MaterialCategory::container ? containers : parts).append({id, count});
    }
    const auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(containers.begin(), containers.end(), byId);
    std::sort(parts.begin(), parts.end(), byId);
    int crates = 0;
    // The total counts crates, not kinds: 2 of one kind and 3 of another show 5.
    for (const auto& entry : containers) crates += entry.second;

    auto* header = new QHBoxLayout();
    header->addWidget(hud::catalogIconLabel(kIconCrate, kAmberTab, 20, body));
    header->addWidget(sheet_kit::label(kCrateTitle.in(lang_), kGearText, ui::Fonts::text(code, 14, QFont::Bold), body), 1);
    auto* crateCount = sheet_kit::label(QString::number(crates), kAmberTab, ui::Fonts::text(code, 20, QFont::Bold), body);
    crateCount->setObjectName(QStringLiteral("crateTotal"));
    header->addWidget(crateCount);
    column->addLayout(header);

    // Builds the grid for both lists; openable adds the coloured border and the open button.
    // Capturing by reference works because the lambda is called just within this method.
    const auto addTiles = [&](const QList<std::pair<QString, int>>& entries, bool openable) {
        auto* grid = new ExtentGridLayout(kWideTileMaxWidth, 104, 9);
        for (int i = 0; i < entries.size(); ++i) {
            const auto& [id, count] = entries[i];
            const auto* def = catalogs::kMaterialCatalog.find(id);
            // A material without a catalog entry is still listed, in a plain grey, with a
            // substitute icon and its raw id as the name.
            const QColor c = def ? QColor::fromRgba(def->color) : QColor::fromRgba(0xFF93A0B1);
            auto* tile = new CardBox(QColor::fromRgba(0xFF161D27), QColor::fromRgba(0xFF161D27),
                                     openable ? c : kDarkBorder, openable ? 1.4 : 1, body);
            tile->setObjectName(QStringLiteral("materialTile_") + id);
            auto* row = new QHBoxLayout(tile);
            row->setContentsMargins(10, 8, 10, 8);
            const hud::CatalogIcon icon = def ? hud::itemIconOf(id).icon : hud::catalogIcon(kIconUnknownMaterial);
            row->addWidget(itemIconBox(icon, c, 24, 30, tile));
            auto* texts = new QVBoxLayout();
            auto* name = sheet_kit::label(def ? def->displayLabel(lang_) : id, kGearText, ui::Fonts::text(code, 12), tile);
            name->setWordWrap(true);
            texts->addWidget(name);
            auto* n = sheet_kit::label(QStringLiteral("×") + QString::number(count), c, ui::Fonts::text(code, 13, QFont::Bold), tile);
            n->setObjectName(QStringLiteral("materialCount"));
            texts->addWidget(n);
            row->addLayout(texts, 1);
            if (openable) {
                auto* open = new ui::Button(gear_sheet_texts::kOpen.in(lang_), ui::Button::Style::outlined, 0, tile);
                open->setObjectName(QStringLiteral("openCrate_") + id);
                open->setFixedHeight(30);
                open->setColors(Qt::transparent, QColor::fromRgba(0xFFFFB300));
                // The id is copied into the handler, as entries refers to a list local to this
                // method.
                connect(open, &QAbstractButton::clicked, this, [this, id = id] { openCrate(id); });
                row->addWidget(open);
            }
            grid->addWidget(tile);
        }
        column->addLayout(grid);
    };
    if (!containers.isEmpty()) addTiles(containers, true);
    // Without parts the section ends here with a short line, whether or not crates were listed
    // above.
    if (parts.isEmpty()) {
        auto* empty = new QHBoxLayout();
        empty->addWidget(hud::catalogIconLabel(kIconCrate, kGearGrey, 18, body));
        auto* text = sheet_kit::label(kNoneYet.in(lang_), kGearGrey, ui::Fonts::text(code, 13), body);
        text->setObjectName(QStringLiteral("gearNoneYet"));
        empty->addWidget(text, 1);
        column->addLayout(empty);
        return;
    }
    auto* group = new QHBoxLayout();
    group->addWidget(hud::catalogIconLabel(kIconPartsGroup, kCyan, 18, body));
    group->addWidget(sheet_kit::label(gear_sheet_texts::kParts.in(lang_), kGearText, ui::Fonts::text(code, 14, QFont::Bold), body), 1);
    // This is the number of different parts, unlike the crate total above and the figure on the
    // tab, which add up quantities.
    auto* distinct = sheet_kit::label(QString::number(parts.size()), kCyan, ui::Fonts::text(code, 14, QFont::Bold), body);
    distinct->setObjectName(QStringLiteral("partsDistinct"));
    group->addWidget(distinct);
    column->addLayout(group);
    addTiles(parts, false);
}

// Goes through the catalog rather than the inventory, so a potion the player has run out of keeps
// its tile, in grey and with a count of 0.
void GearSheet::buildPotionsSection(QWidget* body, QVBoxLayout* column) {
    const QString code = l10n::langCode(lang_);
    const zone::InventoryState& inventory = game_.inventory.value();
    auto* grid = new ExtentGridLayout(kTileMaxWidth, 92, 8);
    for (const catalogs::PotionDef& def : catalogs::kPotionCatalog) {
        const QString id = QLatin1String(def.id);
        // The inventory keeps potions in four separate fields, matched here by id. A catalog entry
        // without a branch shows 0, so a new potion needs its own line here and in gearTabCounts.
        int count = 0;
        if (id == QLatin1String("potion_hp")) count = inventory.hpPotions;
        else if (id == QLatin1String("potion_run")) count = inventory.runPotions;
        else if (id == QLatin1String("potion_atkspeed")) count = inventory.aspdPotions;
        else if (id == QLatin1String("potion_crit")) count = inventory.critPotions;
        const QColor c = count > 0 ? QColor::fromRgba(def.color) : kSlotGrey;
        auto* tile = new CardBox(QColor::fromRgba(0xFF161D27), QColor::fromRgba(0xFF161D27),
                                 count > 0 ? withAlpha(c, 0.5) : kDarkBorder, 1, body);
        tile->setObjectName(QStringLiteral("potionTile_") + id);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(10, 8, 12, 8);
        row->addWidget(itemIconBox(hud::itemIconOf(id).icon, c, 22, 28, tile));
        auto* texts = new QVBoxLayout();
        // Name and description take one line each, cut with an ellipsis where the tile is narrow.
        auto* name = new ui::ElidedLabel(def.displayLabel(lang_), kGearText, ui::Fonts::text(code, 13, QFont::DemiBold),
                                         Qt::AlignLeft | Qt::AlignVCenter, 1, tile);
        name->setObjectName(QStringLiteral("potionName"));
        texts->addWidget(name);
        auto* desc = new ui::ElidedLabel(def.displayDesc(lang_), kGearGrey, ui::Fonts::text(code, 11),
                                         Qt::AlignLeft | Qt::AlignVCenter, 1, tile);
        desc->setObjectName(QStringLiteral("potionDesc"));
        texts->addWidget(desc);
        row->addLayout(texts, 1);
        auto* n = sheet_kit::label(QString::number(count), c, ui::Fonts::text(code, 22, QFont::Bold), tile);
        n->setObjectName(QStringLiteral("potionCount"));
        row->addWidget(n);
        grid->addWidget(tile);
    }
    column->addLayout(grid);
}

// For messages that explain why a tap did not equip anything. The narrate function may be empty;
// the banner appears either way.
void GearSheet::narrateAndToast(const QString& text) {
    if (narrate_) narrate_(text);
    toast(text);
}

// Sends the request and shows the banner without waiting for an answer. The tile takes on its worn
// look later, when the changed inventory causes a rebuild. If no onEquip is set, the banner still
// appears.
void GearSheet::equipItem(const QString& itemId, const QString& name) {
    if (const auto& equip = game_.callbacks().onEquip) equip(itemId);
    toast(name + QStringLiteral(" · ") + gear_sheet_texts::kEquip.in(lang_));
}

// Names the slot to be emptied, not the item; the item's name is just for the banner.
void GearSheet::unequipItem(const QString& slot, const QString& name) {
    if (const auto& unequip = game_.callbacks().onUnequip) unequip(slot);
    toast(name + QStringLiteral(" · ") + gear_sheet_texts::kUnequip.in(lang_));
}

// Attack from level alone, without gear or level-up points, used as the base for percentages on
// cards and tiles. With attackBase 10 and attackPerLevel 2, level 5 gives 10 + 4 * 2 = 18.
int GearSheet::baseAtkForLevel() const {
    const int knee = int(core::XpCurve::instance().xpCurveBreakLevel);
    const int level = std::clamp(game_.lastProg ? game_.lastProg->level : 1, 1, std::max(1, knee));
    const core::WorldMetrics& metrics = core::WorldMetrics::instance();
    return metrics.attackBase + (level - 1) * metrics.attackPerLevel;
}

// Checks the inventory at the time of the tap and not the model the card was drawn from. If a
// piece is missing, nothing is sent at all, so a set is not put on in part.
void GearSheet::equipSet(const QString& setId) {
    const SetCardModel m = setCardModel(setId, game_.inventory.value());
    if (!m.missingSlots.isEmpty()) {
        QStringList labels;
        for (const QString& slot : m.missingSlots) labels << catalogs::slotLabel(slot, lang_);
        narrateAndToast(gear_sheet_texts::missingForSet(labels, lang_));
        return;
    }
    // One request goes out per piece, in the order of kSetSlots: for s1 these are s1_weapon,
    // s1_armor and s1_accessory.
    if (const auto& equip = game_.callbacks().onEquip)
        for (const char* slot : kSetSlots) equip(setId + QLatin1Char('_') + QLatin1String(slot));
    toast(catalogs::gearSetDisplayName(setId, lang_) + QStringLiteral(" · ") + gear_sheet_texts::kEquip.in(lang_));
}

// Empties the three main slots one by one; the auxiliary slots keep what they hold.
void GearSheet::unequipSet() {
    if (const auto& unequip = game_.callbacks().onUnequip)
        for (const char* slot : kSetSlots) unequip(QLatin1String(slot));
    toast(gear_sheet_texts::kSetRemoved.in(lang_));
}

// Turns the result of an enhance request into a banner. It does nothing when there is no result or
// the sheet is hidden. Any other status with a code not listed here passes without a banner.
void GearSheet::onEnhanceResult() {
    const auto& event = game_.lastEnhance.value();
    if (!event || !isVisible()) return;
    if (event->status == 1) toast(gear_sheet_texts::enhanced(event->level, lang_));
    else if (event->status == 2) toast(gear_sheet_texts::kEnhanceFailed.in(lang_));
    else if (event->code == QLatin1String("need_material")) toast(gear_sheet_texts::kNeedMaterials.in(lang_));
    else if (event->code == QLatin1String("max_level")) toast(gear_sheet_texts::kMax.in(lang_));
}

// Replaces this sheet with the dialog for one crate. The dialog is opened a frame later, after the
// sheet's route has been popped.
void GearSheet::openCrate(const QString& containerId) {
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (navigator == nullptr) return;
    // Taken out of the members before the pop, so that the callback can do without this sheet,
    // which may be gone when it runs.
    game::IsoHuntGame& game = game_;
    const l10n::Lang lang = lang_;
    // The same check as on the close button: if another route is on top, nothing is popped.
    if (navigator->top() && navigator->top()->content() == this) navigator->pop();
    // The navigator is held by QPointer and tested again, since it could be destroyed before the
    // callback runs. The game is held by plain reference, so it has to live until then.
    ui::Frame::addPostFrameCallback([navigator = QPointer<ui::Navigator>(navigator), &game, containerId, lang] {
        if (navigator) showSupplyCrateDialog(*navigator, game, containerId, lang);
    });
}

// Makes the sheet and hands it to the navigator as a bottom sheet; the task finishes when the push
// does. As a coroutine it keeps navigator and game as references, so the caller must keep both
// alive until then.
QCoro::Task<> showGearPaperdollSheet(ui::Navigator& navigator, game::IsoHuntGame& game, l10n::Lang lang,
                                     std::function<void(const QString&)> narrate) {
    auto* sheet = new GearSheet(game, lang, std::move(narrate));
    // The route's own surface is fully transparent because the sheet paints its gradient itself.
    // The radius of 22 matches the corners drawn in paintEvent.
    ui::setRouteSurface(sheet, QColor(0, 0, 0, 0), 22);
    ui::RouteOptions options;
    options.kind = ui::RouteKind::bottomSheet;
    options.barrierColor = kBackdrop;
    options.name = QStringLiteral("gearSheet");
    options.maxHeightFactor = 0.92;
    co_await navigator.push(options, sheet);
}

}  // namespace sheets
