/*
 * Builds two sheets over the game, one for using potions and one for auto combat, along with the
 * drag handle and the auto-potion chips they are made of. Each sheet fills a SheetContent from top
 * to bottom and then waits in runSheet(). Controls write straight to the game; potion counts and
 * chips follow it through listeners whose subscriptions are stored in the content, next to the
 * widgets they update. The auto combat sheet instead keeps its own copy of mode and radius, shared
 * by its controls and redrawn by one refresh function. Texts use the language read when the sheet
 * is built.
 */
#include "features/game/hud/potion_sheets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/subscription.h"
#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/design/item_icon.h"
#include "features/game/hud/sheet_parts.h"
#include "game_data/auto_combat_mode.h"
#include "game_data/potion_catalog.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/navigator.h"
#include "ui/slider.h"
#include "world/iso_hunt_game.h"

namespace hud {

namespace {

using l10n::LocalizedText;

constexpr LocalizedText kPotions{.en = "Potions", .ko = "물약", .ja = "ポーション", .zh = "药水"};
constexpr LocalizedText kUse{.en = "Use", .ko = "사용", .ja = "使用", .zh = "使用"};
constexpr LocalizedText kAutoAttack{.en = "Auto-attack", .ko = "자동 공격", .ja = "自動攻撃", .zh = "自动攻击"};
constexpr LocalizedText kHelp{.en = "Help", .ko = "도움말", .ja = "ヘルプ", .zh = "帮助"};
constexpr LocalizedText kRoam{.en = "Roam radius to search", .ko = "몬스터 수색 반경", .ja = "モンスター探索半径",
                              .zh = "怪物搜索半径"};
constexpr LocalizedText kAutoPotion{.en = "Auto-potion", .ko = "자동 물약", .ja = "自動ポーション", .zh = "自动药水"};
constexpr LocalizedText kClose{.en = "Close", .ko = "닫기", .ja = "閉じる", .zh = "关闭"};
constexpr QRgb kFlaskCyan = 0xFF18FFFF;

// English stands in while the game has no language set.
l10n::Lang langOf(const game::IsoHuntGame& game) { return game.language.value_or(l10n::Lang::En); }

}  // namespace

SheetHandle::SheetHandle(std::function<void()> onClose, QWidget* parent) : QWidget(parent), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("sheet-handle"));
    // The 4 px bar painted at y = 8, with 8 px above and below it; the extra height makes the
    // handle easier to grab.
    setFixedHeight(4 + 16);
}

void SheetHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    bar.addRoundedRect(QRectF((width() - 40) / 2.0, 8, 40, 4), 2, 2);
    p.fillPath(bar, withAlpha(Qt::white, 0.24));
}

void SheetHandle::mousePressEvent(QMouseEvent* event) {
    event->accept();
    dragging_ = true;
    // Starts each drag with an empty history, so the speed of an earlier one cannot decide whether
    // this one closes the sheet.
    velocity_.reset();
    velocity_.add(qint64(event->timestamp()), event->position());
}

void SheetHandle::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) velocity_.add(qint64(event->timestamp()), event->position());
}

// y grows downwards, so a positive speed means the handle was being pulled down. The speed is
// taken at the time of the release, not at the last move, which is how a pause before letting go
// counts.
void SheetHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return;
    dragging_ = false;
    // Only a drag still moving down when let go closes: one that turned back up, or rested, does not.
    if (velocity_.atRelease(qint64(event->timestamp())).y() > 0 && onClose_) onClose_();
}

// A coroutine that keeps `context` and `game` as a pointer and a reference, without copies, so
// both have to stay alive until the sheet is done.
QCoro::Task<> showPotionSheet(QWidget* context, game::IsoHuntGame& game) {
    const l10n::Lang lang = langOf(game);
    auto* content = new SheetContent;
    content->setObjectName(QStringLiteral("potion-sheet"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(new SheetHandle(closerFor(content)));
    column->addSpacing(12);
    column->addWidget(sheetLabel(kPotions.in(lang), 18, QStringLiteral("color: white;"), lang, QFont::Bold));
    column->addSpacing(12);
    for (const catalogs::PotionDef& def : catalogs::kPotionCatalog) {
        const QString id = QString::fromLatin1(def.id);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("potion-row-") + id);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 6, 0, 6);
        layout->addWidget(glyphLabel(Glyph::science, 22, QColor::fromRgba(kFlaskCyan)));
        auto* texts = new QVBoxLayout;
        texts->addWidget(sheetLabel(def.displayLabel(lang), 15, QStringLiteral("color: white;"), lang));
        texts->addWidget(sheetLabel(def.displayDesc(lang), 12, QStringLiteral("color: rgba(255,255,255,138);"), lang));
        layout->addLayout(texts, 1);
        // Created empty; the first follow() call below gives it text and colour.
        auto* count = sheetLabel({}, 16, {}, lang, QFont::Bold);
        count->setObjectName(QStringLiteral("potion-count"));
        layout->addWidget(count);
        layout->addSpacing(8);
        auto* use = new ui::Button(kUse.in(lang), ui::Button::Style::text);
        use->setObjectName(QStringLiteral("potion-use"));
        use->setColors(Qt::transparent, QColor::fromRgba(kFlaskCyan));
        // The id is captured by value because the loop's string is gone by the time the button is
        // clicked.
        QObject::connect(use, &QAbstractButton::clicked, [&game, id] { game.usePotion(id); });
        layout->addWidget(use);
        column->addWidget(row);
        // Brings one row in line with the inventory: at 0 the count is greyed and Use is disabled,
        // from 1 up both are active. Cooldown plays no part here.
        const auto follow = [&game, id, count, use] {
            const int n = game.potionCountOf(id);
            count->setText(QChar(0x00D7) + QString::number(n));
            count->setStyleSheet(n < 1 ? QStringLiteral("color: rgba(255,255,255,61);") : QStringLiteral("color: white;"));
            use->setEnabled(n >= 1);
        };
        // Called once by hand so that the row is filled before the first inventory change.
        follow();
        // Stored in the content because the function points at this row's label and button; the
        // subscription should not outlast them.
        content->subscriptions.push_back(game.inventory.listen([follow](const zone::InventoryState&) { follow(); }));
    }
    // Takes up the spare height, so the rows stay together at the top.
    column->addStretch(1);
    co_await runSheet(context, content, QStringLiteral("potionSheet"), 0.4);
}

// Makes a chip that shows the state at the moment it is built: `on`, the colours and the count do
// not change afterwards, and autoPotionChipRow() replaces the chip instead. An id that is not in
// the catalog still gives a chip, grey, with a flask glyph and the raw id as its name.
QWidget* autoPotionChip(game::IsoHuntGame& game, const QString& potionId, bool on, std::function<void()> onChange) {
    const catalogs::PotionDef* def = catalogs::kPotionCatalog.find(potionId);
    const l10n::Lang lang = langOf(game);
    struct Chip : QWidget {
        std::function<void()> onChange;
        bool on = false;
        QColor color;
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath box;
            // The row has no spacing of its own, so the 3.5 px inset on each side leaves a 7 px
            // gap between the boxes of two neighbours.
            box.addRoundedRect(QRectF(rect()).adjusted(3.5, 0.5, -3.5, -0.5), 12, 12);
            p.fillPath(box, on ? withAlpha(color, 0.18) : withAlpha(Qt::white, 0.04));
            p.setPen(on ? QPen(QColor::fromRgba(kAmber), 1.6) : QPen(withAlpha(Qt::white, 0.24), 1));
            p.drawPath(box);
        }
        // Accepting the press makes Qt send the matching release to this chip.
        void mousePressEvent(QMouseEvent* e) override { e->accept(); }
        void mouseReleaseEvent(QMouseEvent* e) override {
            e->accept();
            // Letting go outside the chip cancels the tap.
            if (rect().contains(e->position().toPoint()) && onChange) onChange();
        }
    };
    auto* chip = new Chip;
    chip->setObjectName(QStringLiteral("auto-potion-chip-") + potionId);
    // The Chip type is local to this function, so the property lets code outside it read the
    // state.
    chip->setProperty("on", on);
    chip->onChange = std::move(onChange);
    chip->on = on;
    chip->color = def ? QColor::fromRgba(def->color) : QColor(kGrey);
    auto* column = new QVBoxLayout(chip);
    column->setContentsMargins(7, 10, 7, 10);
    column->setSpacing(0);
    const QColor iconColour = on ? chip->color : withAlpha(Qt::white, 0.38);
    QLabel* icon = def ? catalogIconLabel(itemIconOf(potionId).icon, iconColour, 24) : glyphLabel(Glyph::science, 24, iconColour);
    icon->setObjectName(QStringLiteral("itemIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    auto* name = sheetLabel(def ? def->displayShortLabel(lang) : potionId, 11,
                       on ? QStringLiteral("color: white;") : QStringLiteral("color: rgba(255,255,255,153);"), lang,
                       on ? QFont::Bold : QFont::Normal);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    column->addWidget(name);
    column->addSpacing(3);
    auto* count = sheetLabel(QChar(0x00D7) + QString::number(game.potionCountOf(potionId)), 10,
                        QStringLiteral("color: rgba(255,255,255,97);"), lang);
    count->setAlignment(Qt::AlignCenter);
    column->addWidget(count);
    return chip;
}

// Builds the row and keeps it in step with the settings. The listener holds bare pointers to the
// row and its layout, so `subscriptions` must not outlive the returned widget; the auto combat
// sheet keeps both in its content.
QWidget* autoPotionChipRow(game::IsoHuntGame& game, std::vector<base::Subscription>& subscriptions) {
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("auto-potion-chips"));
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(0);
    const auto rebuildChips = [&game, chips, chipRow] {
        // A chip may be the one being tapped: it goes after its event.
        while (QLayoutItem* item = chipRow->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                // Hidden at once because deleteLater() leaves the old chip a child of the row
                // until the event loop runs, where it would show together with the new ones.
                w->hide();
                w->deleteLater();
            }
            // takeAt() hands over the layout item, and deleting it does not delete the widget,
            // hence the two separate steps.
            delete item;
        }
        const game::AutoPotionSettings s = game.autoPotion.value();
        // Ties each potion id to its setting, through the current value and a member pointer for
        // changing it, and fixes the order of the chips. PotionQuickBar::refreshAutoToggle() lists
        // the same four fields, so a new setting has to be added in both places.
        const struct {
            const char* id;
            bool on;
            bool game::AutoPotionSettings::*field;
        } order[] = {{"potion_hp", s.hpEnabled, &game::AutoPotionSettings::hpEnabled},
                     {"potion_atkspeed", s.atkEnabled, &game::AutoPotionSettings::atkEnabled},
                     {"potion_crit", s.critEnabled, &game::AutoPotionSettings::critEnabled},
                     {"potion_run", s.runEnabled, &game::AutoPotionSettings::runEnabled}};
        for (const auto& o : order) {
            // Copied out of the table, which ends with this call while the chip keeps its
            // function.
            const auto field = o.field;
            chipRow->addWidget(autoPotionChip(game, QString::fromLatin1(o.id), o.on, [&game, field] {
                                   // Starts from the settings at the time of the tap rather than
                                   // from `s`, so flipping one field keeps changes made to the
                                   // others since.
                                   game::AutoPotionSettings next = game.autoPotion.value();
                                   next.*field = !(next.*field);
                                   game.autoPotion.setValue(next);
                               }),
                               1);
        }
        (void)chips;
    };
    // Fills the row now; the listener below handles only later changes.
    rebuildChips();
    subscriptions.push_back(
        game.autoPotion.listen([rebuildChips](const game::AutoPotionSettings&) { rebuildChips(); }));
    return chips;
}

// Same lifetime rule as showPotionSheet(): `context` and `game` are used across the wait. A change
// of mode, radius or chip takes effect at once, so there is nothing to confirm and closing
// discards nothing.
QCoro::Task<> showAutoCombatSheet(QWidget* context, game::IsoHuntGame& game) {
    const l10n::Lang lang = langOf(game);
    auto* content = new SheetContent;
    content->setObjectName(QStringLiteral("auto-combat-sheet"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(0);
    // One function serves the handle, the close button and the choice of the off mode.
    const auto close = closerFor(content);
    column->addWidget(new SheetHandle(close));
    column->addSpacing(16);
    auto* titleRow = new QHBoxLayout;
    auto* title = sheetLabel(kAutoAttack.in(lang), 18, QStringLiteral("color: white;"), lang, QFont::Bold);
    title->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(title, 1);
    auto* closeButton = new ui::Button({}, ui::Button::Style::text, Glyph::close);
    closeButton->setObjectName(QStringLiteral("auto-combat-close"));
    closeButton->setColors(Qt::transparent, withAlpha(Qt::white, 0.7));
    closeButton->setToolTip(kClose.in(lang));
    QObject::connect(closeButton, &QAbstractButton::clicked, close);
    titleRow->addWidget(closeButton);
    column->addLayout(titleRow);
    column->addSpacing(12);

    // The mode and radius shown are read once, when the sheet opens.
    auto mode = std::make_shared<AutoCombatMode>(game.autoCombat.value().mode);
    // Limited to the slider's range: a stored 15 is shown as 10, and the game's value changes only
    // once the slider moves to another step. Mode and radius are shared pointers so that the
    // copies in the functions below all see the same value.
    auto radius = std::make_shared<int>(std::clamp(game.autoCombat.value().huntMoveRangeM, 0, 10));
    auto* modes = new QWidget;
    auto* modeColumn = new QVBoxLayout(modes);
    modeColumn->setContentsMargins(0, 0, 0, 0);
    auto* radiusRow = new QWidget;
    radiusRow->setObjectName(QStringLiteral("roam-radius-row"));
    auto* radiusLayout = new QHBoxLayout(radiusRow);
    radiusLayout->setContentsMargins(4, 0, 4, 0);
    auto* radiusText = sheetLabel({}, 13, QStringLiteral("color: rgba(255,255,255,178);"), lang);
    auto* slider = new ui::Slider;
    slider->setObjectName(QStringLiteral("roam-radius-slider"));
    slider->setFixedWidth(160);
    slider->setAccent(QColor::fromRgba(kAmber));
    radiusLayout->addWidget(radiusText, 1);
    radiusLayout->addWidget(slider);
    std::vector<ui::Button*> rows;
    // The mode buttons need this function before it can be written, as it works on the finished
    // list of rows. They therefore share a pointer to an empty function that is filled in after
    // the loop and must be set before the first call.
    const auto refresh = std::make_shared<std::function<void()>>();
    // The order here must match the enum's values counted from 0, because the refresh function
    // turns a row's index back into a mode to find the selected one.
    for (const AutoCombatMode m : {AutoCombatMode::off, AutoCombatMode::magnetic}) {
        auto* row = new QHBoxLayout;
        auto* choice = new ui::Button(label(m, lang), ui::Button::Style::text);
        choice->setObjectName(QStringLiteral("auto-combat-mode-") + name(m));
        QObject::connect(choice, &QAbstractButton::clicked, [&game, m, mode, refresh, close] {
            game.setAutoCombatMode(m);
            // Turning auto combat off closes the sheet, so there is no selection left to redraw.
            if (m == AutoCombatMode::off) {
                close();
                return;
            }
            *mode = m;
            (*refresh)();
        });
        rows.push_back(choice);
        row->addWidget(choice, 1);
        auto* help = new ui::Button({}, ui::Button::Style::text, Glyph::help);
        help->setObjectName(QStringLiteral("auto-combat-help-") + name(m));
        help->setColors(Qt::transparent, withAlpha(Qt::white, 0.54));
        help->setToolTip(kHelp.in(lang));
        QObject::connect(help, &QAbstractButton::clicked, [content, m, lang] {
            // Looked up at the click, because the content reaches runSheet() only at the end of
            // this function and is not yet on show while the button is being made.
            ui::Navigator* navigator = ui::Navigator::of(content);
            if (!navigator) return;
            auto* dialog = new QWidget;
            dialog->setObjectName(QStringLiteral("auto-combat-help-dialog"));
            ui::setRouteSurface(dialog, QColor::fromRgba(0xFF26262B), 16);
            auto* d = new QVBoxLayout(dialog);
            d->setContentsMargins(20, 20, 20, 12);
            d->addWidget(sheetLabel(hud::label(m, lang), 17, QStringLiteral("color: white;"), lang, QFont::Bold));
            auto* body = sheetLabel(description(m, lang), 14, QStringLiteral("color: rgba(255,255,255,178);"), lang);
            body->setWordWrap(true);
            d->addWidget(body);
            auto* ok = new ui::Button(kClose.in(lang), ui::Button::Style::text);
            // Closes the dialog by popping the top route, which leaves the sheet below it open.
            QObject::connect(ok, &QAbstractButton::clicked, [navigator] { navigator->pop(); });
            d->addWidget(ok, 0, Qt::AlignRight);
            navigator->showDialog(dialog, QStringLiteral("autoCombatHelp"), true);
        });
        row->addWidget(help);
        modeColumn->addLayout(row);
    }
    column->addWidget(modes);
    column->addWidget(radiusRow);
    *refresh = [rows, mode, radius, radiusRow, radiusText, slider] {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool selected = AutoCombatMode(i) == *mode;
            rows[i]->setColors(Qt::transparent, selected ? QColor::fromRgba(kAmber) : QColor(Qt::white));
        }
        // The radius row is shown for the magnetic mode only.
        radiusRow->setVisible(*mode == AutoCombatMode::magnetic);
        radiusText->setText(QStringLiteral("%1: %2 m").arg(radiusText->property("label").toString()).arg(*radius));
        // The slider runs from 0 to 1 for 0 to 10 m. Setting it back from the whole number makes
        // the knob snap to a step.
        slider->setValue(*radius / 10.0);
    };
    // The refresh function reads its text from this property, so it has to be set before the first
    // refresh; with a radius of 4 the English line reads "Roam radius to search: 4 m".
    radiusText->setProperty("label", kRoam.in(lang));
    slider->onChanged = [&game, radius, refresh](double v) {
        // Rounds to whole metres: 0.37 becomes 3.7 and then 4, after which the refresh puts the
        // slider at 0.4.
        const int n = int(std::lround(v * 10));
        // Movement within one step ends here, so the game is told only of real changes; the 0.4
        // set by the refresh also gives 4 again and goes no further.
        if (n == *radius) return;
        *radius = n;
        game.setHuntMoveRange(n);
        (*refresh)();
    };
    (*refresh)();

    column->addSpacing(4);
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,61);"));
    column->addWidget(divider);
    column->addSpacing(8);
    column->addWidget(sheetLabel(kAutoPotion.in(lang), 13, QStringLiteral("color: #FFD740;"), lang, QFont::Bold));
    column->addSpacing(4);
    // The chips' listener goes into the content's own list and so shares the sheet's lifetime.
    column->addWidget(autoPotionChipRow(game, content->subscriptions));
    column->addStretch(1);
    co_await runSheet(context, content, QStringLiteral("autoCombatSheet"), 0.7, kAutoCombatBarrier);
}

}  // namespace hud
