/*
 * Builds the top strip of the HUD: a player block with buff chips under it on the left, and a row
 * of icon buttons with a zoom button under it on the right. The widgets follow the game's values
 * through subscriptions. Those that belong to the block's current form sit in blockSubscriptions_
 * and are cleared before the form is replaced; the others are set up once in the constructor. The
 * stat line is the exception, as it polls on a timer while shown. Positions are set by hand in
 * relayout(), which must run after the block's form or the chips change.
 */
#include "features/game/hud/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_icon_button.h"
#include "features/game/hud/design/hud_progress_bar.h"
#include "features/game/hud/design/hud_status_chip.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/party_buff_chip.h"
#include "features/game/hud/player_block.h"
#include "features/game/hud/stat_bar.h"
#include "features/game/hud/stat_line.h"
#include "features/game/sheets/sheet_kit.h"
#include "game_data/gear_catalog.h"
#include "game_data/gear_stats.h"
#include "game_data/world_metrics.h"
#include "ui/fonts.h"
#include "world/iso_hunt_game.h"

namespace hud {

namespace {

constexpr int kButton = 42;
constexpr int kIcon = 19;
constexpr int kGap = 6;

constexpr l10n::LocalizedText kGuide{.en = "Virnak Guide", .ko = "virnak 안내서", .ja = "virnakガイド", .zh = "virnak指南"};
constexpr l10n::LocalizedText kMap{.en = "Map", .ko = "지도", .ja = "マップ", .zh = "地图"};
constexpr l10n::LocalizedText kChat{.en = "Chat", .ko = "채팅", .ja = "チャット", .zh = "聊天"};
constexpr l10n::LocalizedText kBoard{.en = "Board", .ko = "게시판", .ja = "掲示板", .zh = "论坛"};
constexpr l10n::LocalizedText kMenu{.en = "Menu", .ko = "메뉴", .ja = "メニュー", .zh = "菜单"};
constexpr l10n::LocalizedText kZoom{.en = "Zoom", .ko = "줌", .ja = "ズーム", .zh = "缩放"};
constexpr l10n::LocalizedText kAutoNearby{
    .en = "Auto-attack: nearby", .ko = "자동 공격: 주변", .ja = "自動攻撃: 周囲", .zh = "自动攻击：周围"};

QString code(l10n::Lang lang) { return l10n::langCode(lang); }

}  // namespace

StatHudLine::StatHudLine(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), game_(game), lang_(lang) {
    setObjectName(QStringLiteral("stat-hud-line"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(5);
    title_ = sheet_kit::styledLabel({}, ui::Fonts::text(code(lang), 16, QFont::Bold),
                                    QStringLiteral("color: #FFD740;"));
    setBadge_ = sheet_kit::styledLabel({}, ui::Fonts::text(code(lang), 12, QFont::Bold), {});
    first->addWidget(title_, 1);
    first->addWidget(setBadge_);
    column->addLayout(first);
    stats_ = sheet_kit::styledLabel({}, ui::Fonts::text(code(lang), 13), QStringLiteral("color: #5BD8F7;"));
    stats_->setObjectName(QStringLiteral("stat-hud-line-stats"));
    stats_->setMinimumWidth(0);
    // With the Ignored policy the text's width puts no demand on the layout, so a long line cannot
    // widen the block; fitStats() shrinks the font to the width that is there.
    stats_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(stats_);
    refresh();
}

void StatHudLine::showEvent(QShowEvent*) {
    // The timer does not run while the line is hidden, so the texts are brought up to date before
    // the first tick.
    refresh();
    timer_.startPeriodic(game_.scheduler(), kRefreshMs, [this] { refresh(); });
}

void StatHudLine::hideEvent(QHideEvent*) { timer_.cancel(); }

QString StatHudLine::statsText() const { return stats_->text(); }
QString StatHudLine::titleText() const { return title_->text(); }

void StatHudLine::refresh() {
    const zone::InventoryState& inv = game_.inventory.value();
    StatLineInputs in;
    // Level 1 stands in until a progression event has arrived.
    in.level = game_.lastProg ? game_.lastProg->level : 1;
    in.fullSetId = inv.fullSetId();
    if (in.fullSetId) in.setEnhanceLevel = inv.setEnhanceLevels.count(*in.fullSetId);
    in.aux = catalogs::auxGearTotals(inv.cloak, inv.gloves, inv.legs);
    in.points = game_.lvUpPoints.value();
    // Until the game has a state for the player, the potion and buff ticks keep their zeros and
    // add nothing to the stats.
    if (const auto& self = game_.selfState()) {
        in.runPotionTicks = self->runPotionTicks;
        in.aspdPotionTicks = self->aspdPotionTicks;
        in.hasteBuffTicks = self->hasteBuffTicks;
    }
    in.critPotionLeft = game_.critPotionLeft();
    const StatLineValues v =
        computeStatLine(in, core::WorldMetrics::instance(), int(core::XpCurve::instance().xpCurveBreakLevel));
    title_->setText(game_.pcTitle.value());
    // An id missing from the table hides the badge, in step with computeStatLine(), which looks up
    // the same table and then counts no set.
    const catalogs::GearSetBonus* set = in.fullSetId ? catalogs::kGearSetBonus.find(*in.fullSetId) : nullptr;
    setBadge_->setVisible(set != nullptr);
    if (set) {
        setBadge_->setText(catalogs::gearSetDisplayName(*in.fullSetId, lang_));
        // A new style sheet restyles the label: set it only when the colour changes.
        const QString style = QStringLiteral("color: black; background: %1; border-radius: 4px; padding: 0 3px;")
                                  .arg(QColor::fromRgba(set->color).name());
        if (setBadge_->styleSheet() != style) setBadge_->setStyleSheet(style);
    }
    stats_->setText(statLineText(lang_, v));
    // New text can need another font size although the width is unchanged, so waiting for a resize
    // is not enough.
    fitStats();
}

void StatHudLine::resizeEvent(QResizeEvent*) { fitStats(); }

void StatHudLine::fitStats() {
    const int available = width();
    // Before the first layout there may be no width, and fitting to it would shrink the font to
    // the minimum for nothing.
    if (available <= 0) return;
    // Each fit starts again from 13 px, so the text grows back when it gets shorter or the line
    // gets wider. It stops at 7 px even if the text is still too wide.
    QFont font = ui::Fonts::text(code(lang_), 13);
    while (font.pixelSize() > 7 && QFontMetrics(font).horizontalAdvance(stats_->text()) > available)
        font.setPixelSize(font.pixelSize() - 1);
    // This runs on every refresh, so the label's font is touched only when the size really
    // changed.
    if (font != stats_->font()) stats_->setFont(font);
}

TopBar::TopBar(game::IsoHuntGame& game, l10n::Lang lang, HudHostActions actions, QWidget* parent)
    : QWidget(parent), game_(game), lang_(lang), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("hud-top-bar"));
    setAttribute(Qt::WA_TranslucentBackground);
    column_ = new QWidget(this);
    buffRow_ = new QWidget(column_);
    buffRow_->setObjectName(QStringLiteral("party-buff-row"));
    buffRow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A tap only flips the game's value; the listener below does the rebuild, so a change made
    // elsewhere takes the same path. The second callback is held off by relayingOut_, because
    // relayout() itself sets the block's width and could otherwise call itself again.
    block_ = new PlayerBlock([this] { game_.pcInfoExpanded.setValue(!expanded_); },
                             [this] {
                                 // The buff row and the bar's height follow the block while it resizes.
                                 if (!relayingOut_) relayout(width());
                             },
                             column_);
    // The buttons come first: relayout() uses zoom_, and a size change of the block during
    // rebuildBlock() may already lead there.
    buildButtons();
    rebuildBlock();
    rebuildBuffs();
    // The column's width depends on expanded_, which rebuildBlock() updates, so the layout has to
    // follow it.
    subscriptions_.push_back(game_.pcInfoExpanded.listen([this](bool) {
        rebuildBlock();
        relayout(width());
    }));
    subscriptions_.push_back(game_.buffTimers.listen([this](const game::BuffTimers&) {
        rebuildBuffs();
        relayout(width());
    }));
    subscriptions_.push_back(game_.lvUpPoints.listen([this](const auto&) { refreshMenuBadge(); }));
    subscriptions_.push_back(game_.hudZoom.listen([this](double z) { zoom_->setZoom(z); }));
}

TopBar::~TopBar() = default;

int TopBar::playerColumnWidth(int barWidth, bool expanded) {
    // The 240 px kept free are five buttons of 42 px, each with its 6 px gap. A 480 px bar gives
    // 240 expanded and 210 collapsed; a bar of 240 px or less gives 0, and relayout() then hides
    // the block.
    return std::max(0, std::min(expanded ? 252 : 210, barWidth - 240));
}

void TopBar::open(const std::function<void()>& action, const std::function<void()>& fallback) {
    // The host's action wins and the fallback runs only without one; with neither set the tap does
    // nothing.
    if (action) action();
    else if (fallback) fallback();
}

void TopBar::buildButtons() {
    const auto make = [this](char16_t icon, const l10n::LocalizedText& label, QRgb accent, std::function<void()> tap,
                             const char* key) {
        HudIconButtonSpec spec;
        spec.icon = icon;
        spec.label = label.in(lang_);
        spec.size = kButton;
        spec.iconSize = kIcon;
        spec.accent = QColor::fromRgba(accent);
        spec.translucent = true;
        spec.onTap = std::move(tap);
        auto* button = new HudIconButton(spec, this);
        button->setObjectName(QLatin1String(key));
        // The order of the make() calls is the order on screen from left to right, as relayout()
        // walks this list from its end.
        buttons_.push_back(button);
        return button;
    };
    make(Glyph::help, kGuide, kCyan, [this] { open(actions_.openGuide, {}); }, "hud-guide");
    // Here the game's hook goes before the host's action, the reverse of open(), so that helper
    // cannot be used.
    make(Glyph::map, kMap, kGreen,
         [this] {
             // The game's hook closes the top voice sheet first; the host's action opens the map directly.
             if (game_.onOpenFullMap) game_.onOpenFullMap();
             else if (actions_.openFullMap) actions_.openFullMap();
         },
         "hud-map");
    if (actions_.makeChatButton) {
        // The host's factory gets the same button and icon sizes as the others, since relayout()
        // gives each entry of buttons_ the same square. The parent set next makes the bar its
        // owner.
        QWidget* chat = actions_.makeChatButton(kButton, kIcon);
        chat->setParent(this);
        chat->setObjectName(QStringLiteral("hud-chat"));
        buttons_.push_back(chat);
    } else {
        make(0xe0b7, kChat, kCyan, [this] { open({}, game_.onOpenGroupChat); }, "hud-chat");
    }
    make(Glyph::list, kBoard, kPurple, [this] { open(actions_.openBoard, {}); }, "hud-board");
    menu_ = make(Glyph::menu, kMenu, kBadgeAmber, [this] { open(actions_.openControlMenu, game_.onOpenControlMenu); },
                 "hud-menu");
    // The zoom button stays out of buttons_ because it has its own place below the row.
    zoom_ = new ZoomHudButton(kButton, kIcon, game_.hudZoom.value(), kZoom.in(lang_), [this] { game_.cycleHudZoom(); },
                              this);
    zoom_->setObjectName(QStringLiteral("hud-zoom"));
    // Shows points that were already there before the listener was registered.
    refreshMenuBadge();
}

void TopBar::refreshMenuBadge() {
    const auto& points = game_.lvUpPoints.value();
    // Edits a copy of the button's current spec, so the icon, label and tap action survive when it
    // is set again.
    HudIconButtonSpec spec = menu_->spec();
    // No points event counts as zero, which clears both the highlight and the number.
    const int n = points ? points->points : 0;
    spec.active = n >= 1;
    spec.badge = n >= 1 ? QString::number(n) : QString();
    menu_->setSpec(spec);
}

void TopBar::rebuildBlock() {
    // The old handlers hold raw pointers to widgets of the form that is about to be replaced, so
    // they must be gone before setForm() runs.
    blockSubscriptions_.clear();
    // This copy is what relayout() and the block's tap go by, so it has to match the form being
    // built.
    expanded_ = game_.pcInfoExpanded.value();
    QWidget* form = expanded_ ? buildExpanded() : buildCollapsed();
    block_->setForm(form, expanded_ ? QMargins(9, 8, 9, 8) : QMargins(8, 7, 8, 7),
                    expanded_ ? QColor(kCyan) : QColor(kBadgeAmber), expanded_);
}

QWidget* TopBar::buildExpanded() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pc-info-expanded"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new StatHudLine(game_, lang_));
    column->addSpacing(6);
    // The label text "HP" is also what makes StatBar turn on the trail.
    auto* hp = new StatBar(QStringLiteral("HP"), QColor(kGreen), QColor(0xFFCCCCFF), 8, code(lang_));
    hp->setObjectName(QStringLiteral("hp-bar"));
    auto* mp = new StatBar(QStringLiteral("MP"), QColor(kCyan), QColor(kCyan), 6, code(lang_));
    mp->setObjectName(QStringLiteral("mp-bar"));
    auto* xp = new StatBar(QStringLiteral("Lv1"), QColor(kBadgeAmber), QColor(kBadgeAmber), 6, code(lang_));
    xp->setObjectName(QStringLiteral("xp-bar"));
    column->addWidget(hp);
    column->addSpacing(3);
    column->addWidget(mp);
    column->addSpacing(3);
    column->addWidget(xp);
    auto* autoBadge = new HudStatusChip(Glyph::flash, kAutoNearby.in(lang_), QColor(kBadgeAmber), false, code(lang_));
    autoBadge->setObjectName(QStringLiteral("auto-combat-badge"));
    column->addSpacing(3);
    column->addWidget(autoBadge, 0, Qt::AlignLeft);
    column->addWidget(sheet_kit::glyphLabel(Glyph::expandLess, 17, QColor(0xB7C2CC)), 0, Qt::AlignRight);

    const auto followHp = [this, hp] {
        // Colour and length come from the same clamped ratio. A maximum of 0 gives ratio 0, an
        // empty bar in the alert colour.
        const double r = std::clamp(barRatio(game_.hp.value(), game_.maxHp.value()), 0.0, 1.0);
        hp->setFill(hpBarColor(r));
        hp->setValue(r);
    };
    const auto followMp = [this, mp] { mp->setValue(barRatio(game_.mp.value(), game_.maxMp.value())); };
    const auto followXp = [this, xp] {
        // The bar stays hidden until the experience data is ready. The value is a whole
        // percentage, so 37 becomes 0.37.
        xp->setVisible(game_.xpReady.value());
        xp->setLabel(QStringLiteral("Lv%1").arg(game_.level.value()));
        xp->setValue(game_.xpPct.value() / 100.0);
    };
    const auto followAuto = [this, autoBadge] {
        // The badge shows for this one mode only; other modes hide it.
        autoBadge->setVisible(game_.autoCombat.value().mode == AutoCombatMode::magnetic);
    };
    followBars(followHp, followMp, followXp);
    followAuto();
    // followBars() listens to the experience values but not to the level, which this form shows as
    // the XP bar's label.
    blockSubscriptions_.push_back(game_.level.listen([followXp](int) { followXp(); }));
    blockSubscriptions_.push_back(game_.autoCombat.listen([followAuto](const auto&) { followAuto(); }));
    return content;
}

QWidget* TopBar::buildCollapsed() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pc-info-collapsed"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* names = new QWidget;
    // The same 64 px are the limit for shortening the name in followName; change both together.
    names->setFixedWidth(64);
    auto* nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(5);
    auto* name = sheet_kit::styledLabel({}, ui::Fonts::text(code(lang_), 16, QFont::Black),
                                        QStringLiteral("color: #F4F7FA;"));
    name->setObjectName(QStringLiteral("pc-name"));
    auto* level = sheet_kit::styledLabel(
        {}, ui::Fonts::text(code(lang_), 12, QFont::Bold),
        QStringLiteral("color: #FFC857; background: rgba(255,200,87,40);"
                       " border: 1px solid rgba(255,200,87,150); border-radius: 5px; padding: 0 4px;"));
    level->setObjectName(QStringLiteral("pc-level"));
    nameColumn->addWidget(name);
    nameColumn->addWidget(level, 0, Qt::AlignLeft);
    row->addWidget(names);
    row->addSpacing(7);
    auto* bars = new QWidget;
    bars->setFixedWidth(104);
    auto* barColumn = new QVBoxLayout(bars);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(6);
    auto* hp = new HudProgressBar(QColor(kGreen), 7, true, QStringLiteral("HP"));
    hp->setObjectName(QStringLiteral("hp-bar"));
    auto* mp = new HudProgressBar(QColor(kCyan), 6, false, QStringLiteral("MP"));
    mp->setObjectName(QStringLiteral("mp-bar"));
    auto* xp = new HudProgressBar(QColor(kBadgeAmber), 6, false, QStringLiteral("EXP"));
    xp->setObjectName(QStringLiteral("xp-bar"));
    barColumn->addWidget(hp);
    barColumn->addWidget(mp);
    barColumn->addWidget(xp);
    row->addWidget(bars, 0, Qt::AlignVCenter);
    row->addSpacing(6);
    row->addWidget(sheet_kit::glyphLabel(Glyph::expandMore, 12, QColor(0x71808D)));

    // Cuts a level in brackets off the end of the title, as in "Aria (Lv12)" to "Aria", because
    // the level has its own label here. Static, so the pattern is built once.
    static const QRegularExpression levelPart(QStringLiteral("\\s*\\(Lv[^)]*\\)\\s*$"));
    const auto followName = [this, name, level] {
        QString title = game_.pcTitle.value();
        title.remove(levelPart);
        // Measured with the label's own font, so the shortened name fits the fixed column.
        name->setText(QFontMetrics(name->font()).elidedText(title, Qt::ElideRight, 64));
        level->setText(QStringLiteral("LV %1").arg(game_.level.value()));
    };
    const auto followHp = [this, hp] {
        const double r = std::clamp(barRatio(game_.hp.value(), game_.maxHp.value()), 0.0, 1.0);
        hp->setColor(hpBarColor(r));
        hp->setValue(r);
    };
    const auto followMp = [this, mp] { mp->setValue(barRatio(game_.mp.value(), game_.maxMp.value())); };
    const auto followXp = [this, xp] {
        xp->setVisible(game_.xpReady.value());
        xp->setValue(game_.xpPct.value() / 100.0);
    };
    followName();
    blockSubscriptions_.push_back(game_.pcTitle.listen([followName](const QString&) { followName(); }));
    // The level stands in the name column in this form, so a level change refreshes the names and
    // not the XP bar.
    blockSubscriptions_.push_back(game_.level.listen([followName](int) { followName(); }));
    followBars(followHp, followMp, followXp);
    return content;
}

void TopBar::followBars(const std::function<void()>& hp, const std::function<void()>& mp,
                        const std::function<void()>& xp) {
    // HP and MP follow the zone's values from its first state of the player on: the bars start at those
    // values instead of filling up from the zeros that stand before it.
    const auto placed = [this] { return game_.selfPlaced.value(); };
    // The handlers take copies of the functions, since the reference parameters end with this call
    // while the subscriptions live on.
    const auto followHp = [hp, placed] {
        if (placed()) hp();
    };
    const auto followMp = [mp, placed] {
        if (placed()) mp();
    };
    // Applied once right away, so a form opened in the middle of play shows the current values
    // without waiting for a change.
    followHp();
    followMp();
    // XP needs no such gate: its handler hides the bar itself until xpReady is set.
    xp();
    blockSubscriptions_.push_back(game_.hp.listen([followHp](int) { followHp(); }));
    // The ratio depends on the maximum too, so a change of either value moves the bar.
    blockSubscriptions_.push_back(game_.maxHp.listen([followHp](int) { followHp(); }));
    blockSubscriptions_.push_back(game_.mp.listen([followMp](int) { followMp(); }));
    blockSubscriptions_.push_back(game_.maxMp.listen([followMp](int) { followMp(); }));
    // Values that came in before the player was placed were skipped by the gate; this applies them
    // once it opens.
    blockSubscriptions_.push_back(game_.selfPlaced.listen([followHp, followMp](bool) {
        followHp();
        followMp();
    }));
    blockSubscriptions_.push_back(game_.xpReady.listen([xp](bool) { xp(); }));
    blockSubscriptions_.push_back(game_.xpPct.listen([xp](int) { xp(); }));
}

void TopBar::rebuildBuffs() {
    const game::BuffTimers t = game_.buffTimers.value();
    // The order of this table is the order of the chips on screen.
    const struct {
        int seconds;
        char16_t icon;
        QRgb color;
    } buffs[] = {{t.atkSec, Glyph::localFire, 0xFFFFA726},
                 {t.critSec, Glyph::gpsFixed, 0xFFFFD54F},
                 {t.defSec, Glyph::security, 0xFF4DD0E1},
                 {t.hasteSec, Glyph::speed, 0xFF80D8FF}};
    std::size_t shown = 0;
    std::vector<PartyBuffChip*> next;
    for (const auto& b : buffs) {
        if (b.seconds <= 0) continue;
        // Reuse the chip of the same buff so that its blink keeps its phase.
        PartyBuffChip* chip = nullptr;
        // The swap takes the matching chip out of chips_ and leaves null in its place, so what
        // remains there afterwards belongs to buffs that have ended.
        for (PartyBuffChip*& c : chips_)
            if (c && c->property("buffIcon").toInt() == b.icon) std::swap(chip, c);
        if (!chip) {
            chip = new PartyBuffChip(b.icon, QColor::fromRgba(b.color), b.seconds, game_.clock(), buffRow_);
            chip->setProperty("buffIcon", int(b.icon));
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            chip->show();
        }
        chip->setSecondsLeft(b.seconds);
        next.push_back(chip);
        ++shown;
    }
    // With chips for attack and defence and timers now for defence and haste, the defence chip is
    // kept, a haste chip is made and the attack chip is deleted here. Deleting the null entries
    // does nothing.
    for (PartyBuffChip* c : chips_) delete c;
    chips_ = std::move(next);
    buffRow_->setVisible(shown > 0);
}

int TopBar::relayout(int width) {
    // Held until the end, so that size changes of the block caused below do not start another
    // layout.
    relayingOut_ = true;
    const int columnWidth = playerColumnWidth(width, expanded_);
    block_->setBlockWidth(columnWidth);
    block_->move(0, 0);
    block_->setVisible(columnWidth > 0);
    // Read only after the width is set, because everything under the block is placed from its
    // height.
    const int blockHeight = block_->height();
    int x = 0, y = blockHeight + 4, rowHeight = 0;
    for (PartyBuffChip* chip : chips_) {
        // The test for x > 0 keeps a chip wider than the column in its row, instead of leaving an
        // empty row above it.
        if (x > 0 && x + chip->width() > columnWidth) {
            x = 0;
            y += rowHeight + 4;
        }
        // y counts from the top of the column but the chips are children of buffRow_, so the row's
        // own offset is taken off again.
        chip->move(x, y - blockHeight - 4);
        x += chip->width() + 4;
        rowHeight = std::max(rowHeight, chip->height());
    }
    // In a 210 px column, four chips of 60 by 20 px take x 0, 64 and 128, and the fourth wraps to
    // 24 px further down; the height is 24 + 20 + 4 = 48.
    const int buffHeight = chips_.empty() ? 0 : y - blockHeight - 4 + rowHeight + 4;
    buffRow_->setGeometry(0, blockHeight + 4, columnWidth, buffHeight);
    const int columnHeight = blockHeight + (chips_.empty() ? 0 : 4 + buffHeight);
    // While the block shrinks it may still be wider than its column.
    column_->setGeometry(0, 0, std::max(columnWidth, block_->width()), columnHeight);
    // Placed from the right edge inwards: in a 480 px bar the menu button starts at 438, the board
    // button at 390 and the guide button at 246.
    int bx = width;
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        bx -= kButton;
        (*it)->setGeometry(bx, 0, kButton, kButton);
        bx -= kGap;
    }
    // Sits under the last button of the row, 8 px below it.
    zoom_->setGeometry(width - kButton, kButton + 8, kButton, kButton);
    // At least 92 px, room for the button row and the zoom button, even when the player column is
    // lower or hidden.
    const int height = std::max(columnHeight, 2 * kButton + 8);
    if (size() != QSize(width, height)) resize(width, height);
    relayingOut_ = false;
    return height;
}

// Nothing is laid out here: relayout() resizes the bar itself, so calling it from this handler
// would enter it again.
void TopBar::resizeEvent(QResizeEvent*) {}

}  // namespace hud
