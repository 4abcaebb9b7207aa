/*
 * Builds the card for a selected hunting zone and the badge that shows its experience percentage.
 * The card's constructor looks up the zone's roster, lays out a title row, one row per monster and
 * the move button, and routes clicks to the two callbacks. Nothing here refreshes the content
 * later, so another zone, level or language needs a new card. Both widgets paint their own rounded
 * box, and the card's child widgets are drawn over it. Object names set during construction are
 * what rosterTexts later uses to read the rows back.
 */
#include "features/game/map/zone_info_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/map/mini_icon_button.h"
#include "features/game/map/zone_xp.h"
#include "features/game/sheets/sheet_kit.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "world/hunt_target.h"

namespace game_map {

namespace {

using l10n::LocalizedText;

constexpr LocalizedText kMonstersHere{.en = "Monsters here", .ko = "등장 몬스터", .ja = "出現モンスター", .zh = "出现的怪物"};
constexpr LocalizedText kMoveHere{.en = "Move here", .ko = "여기로 이동", .ja = "ここへ移動", .zh = "移动到这里"};
constexpr LocalizedText kExpPrefix{.en = "EXP ", .ko = "경험치 ", .ja = "経験値 ", .zh = "经验值 "};

// These values are 0xAARRGGBB, so they must go through QColor::fromRgba; the plain QColor(QRgb)
// constructor ignores the alpha byte. 0xF2 here is 242 of 255, a card about 95 % opaque.
constexpr QRgb kCardFill = 0xF2141420;
constexpr QRgb kCardBorder = 0x5533FFAA;
constexpr QRgb kPinAmber = 0xFFFFC107;
constexpr QRgb kMonsterRed = 0xFFFF5252;
constexpr QRgb kMoveFill = 0xFF1E7A5A;
constexpr char16_t kRunningFigure = 0xe566;

/// A glyph of the icon font in a label of the sheet kit.
QLabel* iconLabel(char16_t glyph, int px, QRgb color) {
    return sheet_kit::label(hud::glyphText(glyph), QColor::fromRgba(color), ui::Fonts::icons(px));
}

// The alpha is truncated, not rounded: 0.7 gives 178 from 178.5.
QColor white(double alpha) { return QColor(255, 255, 255, int(alpha * 255)); }

}  // namespace

ExpBadge::ExpBadge(int percent, l10n::Lang lang, QWidget* parent)
    : QWidget(parent),
      percent_(percent),
      text_(kExpPrefix.in(lang) + QString::number(percent) + QLatin1Char('%')),
      font_(ui::Fonts::text(l10n::langCode(lang), 12, QFont::Bold)) {
    setObjectName(QStringLiteral("exp-badge"));
    setAccessibleName(text_);
    // sizeHint measures text_ and font_, so both have to be set before this call. The fixed size
    // keeps the title row from stretching or squeezing the badge.
    setFixedSize(sizeHint());
}

QRgb ExpBadge::textColorFor(int percent) {
    if (percent >= 100) return 0xFF81C784;
    if (percent >= 1) return 0xFFFFD54F;
    return 0xFFBDBDBD;
}

QSize ExpBadge::sizeHint() const {
    const QFontMetrics metrics(font_);
    // The text is drawn centred, so the extra 16 and 6 pixels become 8 on the left and right and 3
    // above and below.
    return {metrics.horizontalAdvance(text_) + 16, metrics.height() + 6};
}

void ExpBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor textColor = QColor::fromRgba(textColorFor(percent_));
    // The thresholds repeat those of textColorFor and must change together with them: 90 gives
    // amber text on an amber fill of alpha 0x33, a fifth of full opacity.
    const QRgb fill = percent_ >= 100 ? 0x334CAF50 : percent_ >= 1 ? 0x33FFB300 : 0x33888888;
    QColor border = textColor;
    border.setAlphaF(0.5);
    p.setPen(QPen(border, 1));
    p.setBrush(QColor::fromRgba(fill));
    // A one-pixel pen is centred on the outline, so the half-pixel inset keeps the whole border
    // inside the widget instead of clipping its outer half.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setFont(font_);
    p.setPen(textColor);
    p.drawText(rect(), Qt::AlignCenter, text_);
}

ZoneInfoCard::ZoneInfoCard(const nav::Poi& zone, std::optional<int> playerLevel, l10n::Lang lang,
                           std::function<void()> onClose, std::function<void()> onMove, QWidget* parent)
    : QWidget(parent), zoneId_(zone.id) {
    setObjectName(QStringLiteral("zone-card"));
    const std::span<const game::PoiMob> roster = game::poiMobsOf(zone.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 14);
    column->setSpacing(6);

    // The row has no parent until addLayout joins it to the column; from then on its widgets are
    // children of the card and are deleted with it.
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(iconLabel(hud::Glyph::place, 20, kPinAmber));
    auto* name = sheet_kit::textLabel(zone.displayName(lang), 17, Qt::white, lang, nullptr, QFont::Bold);
    name->setObjectName(QStringLiteral("zone-card-name"));
    title->addWidget(name, 1);
    // With no known level or an empty roster badge_ stays null and the row has no badge, whereas a
    // result of 0 still shows a grey one.
    if (const std::optional<int> pct = zoneXpPct(roster, playerLevel)) {
        badge_ = new ExpBadge(*pct, lang);
        title->addWidget(badge_);
    }
    auto* clear = new PlainIconButton(hud::Glyph::close, 28, 20, 0xB3FFFFFF, sheet_kit::kClose.in(lang));
    clear->setObjectName(QStringLiteral("zone-card-close"));
    // The lambda keeps its own copy of the callback. It is called without a check, so it must hold
    // a target: an empty std::function throws when called.
    QObject::connect(clear, &QAbstractButton::clicked, [onClose] { onClose(); });
    title->addWidget(clear);
    column->addLayout(title);

    column->addWidget(sheet_kit::textLabel(kMonstersHere.in(lang), 12, white(0.6), lang));
    for (const game::PoiMob& mob : roster) {
        auto* row = new QWidget;
        // rosterTexts finds the rows and their two labels by these names, so a rename has to be
        // made in both places.
        row->setObjectName(QStringLiteral("zone-roster-row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 1, 0, 1);
        line->setSpacing(8);
        line->addWidget(iconLabel(hud::Glyph::pets, 16, kMonsterRed));
        auto* mobName = sheet_kit::textLabel(mob.name, 14, Qt::white, lang);
        mobName->setObjectName(QStringLiteral("zone-roster-name"));
        line->addWidget(mobName, 1);
        // The first arg fills %1 and the second %2: level 12 and count 3 give "Lv12 ×3".
        auto* level = sheet_kit::textLabel(QStringLiteral("Lv%1 \u00D7%2").arg(mob.level).arg(mob.count), 13, white(0.7),
                                          lang);
        level->setObjectName(QStringLiteral("zone-roster-level"));
        line->addWidget(level);
        column->addWidget(row);
    }

    column->addSpacing(4);
    auto* move = new ui::Button(kMoveHere.in(lang), ui::Button::Style::filled, kRunningFigure);
    move->setObjectName(QStringLiteral("zone-card-move"));
    move->setColors(QColor::fromRgba(kMoveFill), Qt::white);
    QObject::connect(move, &QAbstractButton::clicked, [onMove] { onMove(); });
    column->addWidget(move);
}

QStringList ZoneInfoCard::rosterTexts() const {
    QStringList texts;
    // The search is recursive and finds the rows because the column layout made them children of
    // the card; a zone without monsters yields an empty list.
    for (QWidget* row : findChildren<QWidget*>(QStringLiteral("zone-roster-row"))) {
        const auto* name = row->findChild<QLabel*>(QStringLiteral("zone-roster-name"));
        const auto* level = row->findChild<QLabel*>(QStringLiteral("zone-roster-level"));
        texts << name->text() + QLatin1Char('|') + level->text();
    }
    return texts;
}

void ZoneInfoCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(kCardBorder), 1));
    p.setBrush(QColor::fromRgba(kCardFill));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

}  // namespace game_map
