/*
 * Builds a bottom sheet that reports the outcome of an expedition and can only be dismissed. The
 * constructor lays out a fixed header, a scrolling body of a summary line and reward cards, and a
 * fixed button, filling them once from the report. The EXP card is present each time, while the
 * level and gear cards depend on the report. showExpeditionReportSheet wraps the widget in route
 * options and waits on the navigator; both buttons end that wait by closing the route.
 */
#include "features/game/sheets/expedition_report_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "features/game/sheets/sheet_kit.h"
#include "game_data/gear_catalog.h"
#include "ui/button.h"
#include "ui/navigator.h"
#include "world/pathfinding/poi.h"

namespace sheets {

namespace kit = sheet_kit;

namespace {

using l10n::LocalizedText;

constexpr LocalizedText kTitle{.en = "Expedition result", .ko = "파견 결과", .ja = "派遣結果", .zh = "派遣结果"};
// Carries both the unit and the separator, so summaryLine only puts the number before it and the
// zone name after it.
constexpr LocalizedText kMinutes{.en = " min expedition · ", .ko = "분 파견 · ", .ja = "分派遣 · ", .zh = "分钟派遣 · "};
constexpr LocalizedText kExp{.en = "EXP gained", .ko = "획득 경험치", .ja = "獲得経験値", .zh = "获得经验"};
constexpr LocalizedText kLevelUp{.en = "Level up!", .ko = "레벨 업!", .ja = "レベルアップ！", .zh = "升级！"};
constexpr LocalizedText kRareGear{.en = "Rare gear obtained", .ko = "희귀 장비 획득", .ja = "レア装備を獲得", .zh = "获得稀有装备"};
constexpr LocalizedText kClaim{.en = "Claim", .ko = "받기", .ja = "受け取る", .zh = "领取"};

// Share of the available height the route may take; the body scrolls because of this limit.
constexpr double kMaxHeightFactor = 0.4;
const QColor kGold = QColor::fromRgba(0xFFFFCC66);
const QColor kBarrier = QColor::fromRgba(0x18000000);


}  // namespace

// Reads everything it needs from the report here and keeps no reference to it, so the report need
// not outlive the constructor.
ExpeditionReportSheet::ExpeditionReportSheet(const state::ExpeditionReport& report, l10n::Lang lang, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("expeditionReportSheet"));
    ui::setRouteSurface(this, kit::kSurface, 16);
    // Must come before the cards are built: rewardCard takes its text font from font() of this
    // sheet.
    setFont(kit::font(lang, 15));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 20);
    column->setSpacing(10);

    auto* header = new QHBoxLayout();
    header->addWidget(kit::icon(kit::kIconMoon, 22, kGold, this));
    auto* title = kit::label(kTitle.in(lang), kit::kText, kit::font(lang, 18, QFont::Bold), this);
    title->setObjectName(QStringLiteral("expedition-title"));
    header->addWidget(title, 1);
    auto* close = kit::iconButton(kit::kIconClose, kit::kClose.in(lang), this);
    close->setObjectName(QStringLiteral("expedition-close"));
    // Does the same as the claim button below; neither sends anything or returns a result.
    connect(close, &QAbstractButton::clicked, this, [this] { kit::closeRoute(this); });
    header->addWidget(close);
    column->addLayout(header);

    // Between the header and the button the report scrolls: at 40 % of a small window the cards do not
    // all fit, and the button stays in sight below them.
    QScrollArea* scroll = kit::darkScrollArea(this);
    scroll->setObjectName(QStringLiteral("expedition-body"));
    auto* body = new QWidget(scroll);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    // The scroll area takes ownership of the body. Its layout is already installed at this point,
    // as QScrollArea requires for the content to be sized properly.
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    // The cards keep clear of the scroll bar while it shows.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, body,
            [rows](int, int maximum) { rows->setContentsMargins(0, 0, maximum > 0 ? 10 : 0, 0); });

    // Belongs to the body, not the header, so it scrolls away together with the cards.
    auto* summary = kit::label(summaryLine(report, lang), kit::kDimText, kit::font(lang, 14), body);
    summary->setObjectName(QStringLiteral("expedition-summary"));
    rows->addWidget(summary);

    // The card is created as a child of the sheet; adding it to the body's layout moves it under
    // the body, which makes it scroll.
    rows->addWidget(rewardCard(kit::kIconStar, kExp.in(lang), QStringLiteral("+") + QString::number(report.xp),
                                 "expedition-exp"));
    // Shows the old and new level, so pcLv 11 and newLv 12 read "Lv11 → Lv12".
    if (report.leveledUp) {
        rows->addWidget(rewardCard(kit::kIconArrowUp, kLevelUp.in(lang),
                                     QStringLiteral("Lv%1 → Lv%2").arg(report.pcLv).arg(report.newLv),
                                     "expedition-level"));
    }
    // An empty id means no gear was granted, and the card is left out rather than shown blank.
    if (!report.grantedGear.isEmpty()) {
        rows->addWidget(rewardCard(kit::kIconGem, kRareGear.in(lang),
                                     catalogs::gearDefOf(report.grantedGear).displayName(lang), "expedition-gear"));
    }
    // Takes up the spare height so that a short list stays at the top instead of spreading out.
    rows->addStretch(1);
    // Added to the outer column rather than to the body, which keeps it visible while the cards
    // scroll.
    auto* claim = new ui::Button(kClaim.in(lang), ui::Button::Style::outlined, 0, this);
    claim->setObjectName(QStringLiteral("expedition-claim"));
    claim->setColors(Qt::transparent, kGold);
    claim->setMinimumHeight(44);
    connect(claim, &QAbstractButton::clicked, this, [this] { kit::closeRoute(this); });
    column->addSpacing(4);
    column->addWidget(claim);
}

// Makes one row of icon, label and value. The key becomes the object name of the card, and with
// "-label" and "-value" appended it names the two texts, so each key should be used once per
// sheet.
QWidget* ExpeditionReportSheet::rewardCard(char16_t glyph, const QString& label, const QString& value,
                                           const char* key) {
    auto* card = new kit::TintedBox(kGold, 12, this);
    card->setObjectName(QLatin1String(key));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(kit::icon(glyph, 20, kGold, card));
    auto* name = kit::label(label, kit::kText, font(), card);
    name->setObjectName(QLatin1String(key) + QStringLiteral("-label"));
    row->addWidget(name, 1);
    auto* amount = kit::label(value, kGold, font(), card);
    amount->setObjectName(QLatin1String(key) + QStringLiteral("-value"));
    // Bold is set on a copy of the sheet's font, so size and family stay the same as the label's.
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    amount->setFont(bold);
    row->addWidget(amount);
    return card;
}

QString ExpeditionReportSheet::zoneName(const QString& huntZoneId, l10n::Lang lang) {
    // An id that matches no point of interest is shown raw, which still tells the player
    // something; only an empty id becomes a dash.
    if (const auto poi = nav::poiById(huntZoneId)) return poi->displayName(lang);
    return huntZoneId.isEmpty() ? QStringLiteral("-") : huntZoneId;
}

QString ExpeditionReportSheet::summaryLine(const state::ExpeditionReport& report, l10n::Lang lang) {
    return QString::number(report.elapsedMin) + kMinutes.in(lang) + zoneName(report.huntZoneId, lang);
}

// Takes the report by value, so the coroutine holds its own copy whatever the caller does with the
// original.
QCoro::Task<> showExpeditionReportSheet(ui::Navigator& navigator, l10n::Lang lang, state::ExpeditionReport report) {
    // Created without a parent, then handed to the navigator by the push below.
    auto* sheet = new ExpeditionReportSheet(report, lang);
    ui::RouteOptions options;
    options.kind = ui::RouteKind::bottomSheet;
    options.name = QStringLiteral("expeditionReportSheet");
    options.maxHeightFactor = kMaxHeightFactor;
    options.barrierColor = kBarrier;
    co_await navigator.push(std::move(options), sheet);
}

}  // namespace sheets
