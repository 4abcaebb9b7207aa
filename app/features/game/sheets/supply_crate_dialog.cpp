/*
 * Runs the crate-opening dialog: a tap asks the game object to open a container,
 * SupplyCrateAttempt decides whether a later result or time-out belongs to that request, and
 * refresh() shows the outcome on the crate and the status line. Inventory changes lead to
 * refresh() as well, so the badge and the no-crate text follow the count. Reward cards are made
 * only by rebuildRewards(), which runs in the constructor and after a successful result; a failed
 * attempt leaves the last result and its cards alone. The shake and the timer start with a request
 * that was sent, and a matching answer stops both.
 */
#include "features/game/sheets/supply_crate_dialog.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/sheets/sheet_kit.h"
#include "game_data/material_catalog.h"
#include "game_data/potion_catalog.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace sheets {

namespace {

// fromRgba() reads 0xAARRGGBB and keeps the alpha, here FF for opaque; the QColor constructor that
// takes a QRgb would ignore it.
const QColor kAmber = QColor::fromRgba(0xFFFFB300);
const QColor kGrey = QColor::fromRgba(0xFF9AA7B8);
const QColor kSurface(26, 28, 36);
const QColor kText(236, 238, 244);
constexpr int kMaxWidth = 380;
// Two cards and the 10 px grid gap take 148 * 2 + 10 = 306 px, which fits the 380 px dialog less
// its 16 px side margins (348 px).
constexpr int kCardWidth = 148;
constexpr int kHeight = 560;

// Material glyphs of the crate itself; the received items show their catalog icons.
constexpr char16_t kCrateClosed = 0xe149;  // archive
// Drawn while a request is in flight; after the result the closed glyph returns, ready for the
// next tap.
constexpr char16_t kCrateOpen = 0xe2c7;    // folder_open
constexpr char16_t kUnknownGlyph = 0xe8fd;  // help_outline
constexpr char16_t kCloseGlyph = 0xe5cd;

constexpr l10n::LocalizedText kDefaultTitle{.en = "Recovered Supply Crate", .ko = "회수 보급 상자", .ja = "回収補給ボックス", .zh = "回收补给箱"};
// Serves two cases: the status line when the inventory holds none of these crates, and the failure
// reason "need_container".
constexpr l10n::LocalizedText kNoCrate{.en = "No crate to open", .ko = "열 상자가 없습니다", .ja = "開けるボックスがありません", .zh = "没有可开启的箱子"};
constexpr l10n::LocalizedText kTapToOpen{.en = "Tap to open", .ko = "상자를 눌러 열기", .ja = "タップして開ける", .zh = "点击打开"};
constexpr l10n::LocalizedText kOpening{.en = "Opening…", .ko = "개봉 중…", .ja = "開封中…", .zh = "开启中…"};
constexpr l10n::LocalizedText kTrading{.en = "Can't open during a trade", .ko = "거래 중에는 열 수 없습니다", .ja = "取引中は開けません", .zh = "交易中无法开启"};
// Worded as a delay and not as a failure, because the end of the local wait does not tell whether
// the server opened the crate.
constexpr l10n::LocalizedText kTimeout{.en = "Taking a while — check your inventory",
                                       .ko = "결과 확인이 지연됩니다 — 인벤토리에서 확인하세요",
                                       .ja = "結果の確認が遅延しています — インベントリで確認してください",
                                       .zh = "结果确认延迟 — 请在背包中查看"};
constexpr l10n::LocalizedText kUnknown{.en = "Unknown crate", .ko = "알 수 없는 상자입니다", .ja = "不明なボックスです", .zh = "未知的箱子"};
constexpr l10n::LocalizedText kJackpot{.en = "JACKPOT!", .ko = "대박!", .ja = "大当たり！", .zh = "大奖！"};
constexpr l10n::LocalizedText kYouGot{.en = "You got", .ko = "획득!", .ja = "獲得！", .zh = "获得！"};

// The common form of a potion, a material and an unknown id, so that RewardCard need not know
// where an item came from.
struct RewardLook {
    hud::CatalogIcon icon;
    QColor colour;
    QString label;
};
// Potions are searched first, so an id found in both catalogs would take the potion's look.
RewardLook rewardLook(const QString& id, l10n::Lang lang) {
    if (const auto* potion = catalogs::kPotionCatalog.find(id))
        return {hud::catalogIcon(potion->icon), QColor::fromRgba(potion->color), potion->displayLabel(lang)};
    if (const auto* material = catalogs::kMaterialCatalog.find(id))
        return {hud::catalogIcon(material->icon), QColor::fromRgba(material->color), material->displayLabel(lang)};
    // An id in neither catalog still gives a complete card, labelled with the raw id.
    return {hud::CatalogIcon{QString(QChar(kUnknownGlyph)), false}, kGrey, id};
}

/// One received item: icon, label (two lines at most) and the count, amber when a jackpot.
class RewardCard : public QWidget {
public:
    RewardCard(const QString& id, int count, l10n::Lang lang, QWidget* parent) : QWidget(parent) {
        const RewardLook look = rewardLook(id, lang);
        // The limit is inclusive: a count of 1000 gives the jackpot card, 999 the ordinary one.
        jackpot_ = isJackpot(count);
        border_ = jackpot_ ? kAmber : look.colour;
        // An ordinary border is the item's colour at half opacity, so the solid amber of a jackpot
        // stands out beside it.
        if (!jackpot_) border_.setAlphaF(0.5f);
        setObjectName(jackpot_ ? QStringLiteral("jackpotCard") : QStringLiteral("rewardCard"));
        setFixedWidth(kCardWidth);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 10, 8, 10);
        column->setSpacing(4);
        auto* icon = sheet_kit::label(look.icon.text, look.colour, look.icon.font(28), this);
        icon->setObjectName(QStringLiteral("rewardIcon"));
        icon->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        const QString code = l10n::langCode(lang);
        auto* label = sheet_kit::label(look.label, kText, ui::Fonts::text(code, 13), this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // Caps the wrapped text at two lines plus 2 px, so that a long name cannot stretch the
        // card: a line spacing of 17 gives 17 * 2 + 2 = 36 px.
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
        column->addWidget(label);
        auto* amount = sheet_kit::label(QStringLiteral("×") + QString::number(count), jackpot_ ? kAmber : kText,
                             ui::Fonts::text(code, jackpot_ ? 20 : 15, QFont::Bold), this);
        amount->setObjectName(QStringLiteral("rewardCount"));
        amount->setAlignment(Qt::AlignCenter);
        column->addWidget(amount);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The pen is centred on the path, so a 2 px jackpot border reaches 1 px outwards; the
        // inset of 1 px keeps it from being cut off at the widget's edge.
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        if (jackpot_) {
            QColor glow = kAmber;
            glow.setAlpha(40);
            p.fillPath(path, glow);
        }
        p.strokePath(path, QPen(border_, jackpot_ ? 2 : 1));
    }

private:
    bool jackpot_ = false;
    QColor border_;
};

}  // namespace

/// The crate: an amber glow with the crate glyph, the badge of remaining crates, and the shake.
class CrateArt : public QWidget {
public:
    explicit CrateArt(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("supplyCrate"));
        setFixedSize(128, 128);
        setCursor(Qt::PointingHandCursor);
    }
    // Called for a left click whatever the remaining count is; the crate does not judge the tap
    // but leaves that to the dialog. It may be empty.
    std::function<void()> onTap;
    // Hides QWidget::show() for calls made through CrateArt. It stores the state for the next
    // paint and does not change the widget's visibility.
    void show(bool opening, int remaining, double shake) {
        opening_ = opening;
        remaining_ = remaining;
        shake_ = shake;
        update();
    }
    /// The opacity the crate is drawn with.
    double opacity() const { return remaining_ >= 1 || opening_ ? 1.0 : 0.45; }
    // Empty for 0 or 1 crate, which also makes paintEvent() leave out the pill; 3 crates give
    // "×3".
    QString badge() const { return remaining_ > 1 ? QStringLiteral("×") + QString::number(remaining_) : QString(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the crate is ignored, so a press can be called off by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Dimmed to 0.45 only when no crate remains and none is being opened: the last crate keeps
        // full strength during its request even if the inventory already reads 0.
        p.setOpacity(opacity());
        // The radius is half of the 128 px side, so the glow runs out at the middle of each edge
        // and the corners stay clear.
        QRadialGradient glow(QRectF(rect()).center(), 64);
        QColor inner = kAmber;
        inner.setAlpha(90);
        QColor outer = kAmber;
        outer.setAlpha(0);
        glow.setColorAt(0, inner);
        glow.setColorAt(1, outer);
        p.fillRect(rect(), glow);
        p.save();
        if (opening_) {
            // Turns the shake value into a swing around the centre: 0 gives -1, 0.5 gives 0 and 1
            // gives +1. At +1 the glyph stands 4 px to the right and is tilted by 0.12 rad, about
            // 6.9 degrees.
            const double swing = 2 * shake_ - 1;
            p.translate(width() / 2.0 + swing * 4, height() / 2.0);
            p.rotate(0.12 * swing * 180 / M_PI);
            // Together with the first translation this makes the glyph turn around its own centre
            // and not around the widget's top left corner.
            p.translate(-width() / 2.0, -height() / 2.0);
        }
        p.setFont(ui::Fonts::icons(64));
        p.setPen(kAmber);
        p.drawText(rect(), Qt::AlignCenter, QString(QChar(opening_ ? kCrateOpen : kCrateClosed)));
        // Ends the swing before the badge is drawn, so the number stays still and readable. The
        // opacity was set before save() and remains in force.
        p.restore();
        if (!badge().isEmpty()) {
            // Spans x from 84 to 124 in the 128 px square, 4 px short of the right edge; the
            // corner radius of 11 is half the height and rounds the ends fully.
            const QRectF pill(width() - 44, 4, 40, 22);
            p.setPen(Qt::NoPen);
            p.setBrush(kAmber);
            p.drawRoundedRect(pill, 11, 11);
            p.setPen(QColor(30, 30, 30));
            p.setFont(ui::Fonts::text(QStringLiteral("en"), 13, QFont::Bold));
            p.drawText(pill, Qt::AlignCenter, badge());
        }
    }

private:
    bool opening_ = false;
    int remaining_ = 0;
    double shake_ = 0;
};

// The words "need_container" and "timeout" are also set locally by SupplyCrateAttempt, so they
// must stay the same in both places. A reason that matches none of the three, an empty one
// included, gets the unknown-crate text.
QString SupplyCrateDialog::failMessage(const QString& reason, l10n::Lang lang) {
    if (reason == QLatin1String("need_container")) return kNoCrate.in(lang);
    if (reason == QLatin1String("trading")) return kTrading.in(lang);
    if (reason == QLatin1String("timeout")) return kTimeout.in(lang);
    return kUnknown.in(lang);
}

SupplyCrateDialog::SupplyCrateDialog(game::IsoHuntGame& game, QString containerId, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), game_(game), containerId_(std::move(containerId)), lang_(lang) {
    setObjectName(QStringLiteral("supplyCrateDialog"));
    const QString code = l10n::langCode(lang);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    auto* header = new QHBoxLayout();
    // An id that the material catalog lacks is accepted; the title then falls back to the general
    // crate name.
    const auto* def = catalogs::kMaterialCatalog.find(containerId_);
    header->addWidget(sheet_kit::label(QString(QChar(kCrateClosed)), kAmber, ui::Fonts::icons(22), this));
    auto* title = sheet_kit::label(def ? def->displayLabel(lang) : kDefaultTitle.in(lang), kText, ui::Fonts::text(code, 16, QFont::Bold), this);
    title->setObjectName(QStringLiteral("crateTitle"));
    header->addWidget(title, 1);
    auto* close = new ui::Button(QString(), ui::Button::Style::text, kCloseGlyph, this);
    close->setObjectName(QStringLiteral("crateClose"));
    close->setFixedSize(36, 36);
    close->setColors(Qt::transparent, kText);
    connect(close, &QAbstractButton::clicked, this, [this] {
        auto* navigator = ui::Navigator::of(this);
        // Pops only while this dialog is the top route, since pop() on a navigator with another
        // route above would close the wrong one.
        if (navigator && navigator->top() && navigator->top()->content() == this) navigator->pop();
    });
    header->addWidget(close);
    column->addLayout(header);

    crate_ = new CrateArt(this);
    crate_->onTap = [this] { tapCrate(); };
    column->addWidget(crate_, 0, Qt::AlignHCenter);
    status_ = sheet_kit::label(QString(), kAmber, ui::Fonts::text(code, 14, QFont::DemiBold), this);
    status_->setObjectName(QStringLiteral("crateStatus"));
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    column->addWidget(status_);
    rewards_ = new QWidget(this);
    rewards_->setObjectName(QStringLiteral("crateRewards"));
    // One effect on the container fades the title and the cards together; setGraphicsEffect()
    // passes its ownership to rewards_.
    rewardOpacity_ = new QGraphicsOpacityEffect(rewards_);
    rewardOpacity_->setOpacity(1);
    rewards_->setGraphicsEffect(rewardOpacity_);
    // The constructor argument installs the layout on rewards_. rebuildRewards() casts it back
    // without a check, so it must remain a QVBoxLayout.
    new QVBoxLayout(rewards_);
    column->addWidget(rewards_);
    column->addStretch(1);

    // Subscribed after the widgets exist, because both callbacks can reach refresh(), which uses
    // crate_ and status_ without a null check.
    resultSubscription_ = game_.lastBoxOpen.listen([this](const auto& event) { onBoxResult(event); });
    inventorySubscription_ = game_.inventory.listen([this](const auto&) { refresh(); });
    // There is no result yet, so this adds just the 6 px spacer.
    rebuildRewards();
    refresh();
}

// Read anew from the inventory on each call, so the dialog has no count of its own that could
// drift from it.
int SupplyCrateDialog::remaining() const { return game_.inventory.value().materials.count(containerId_); }

// A failure message stays until the next tap changes the stage, even if the inventory changes
// meanwhile. In idle and after a result the text depends on the count: 0 reports that there is no
// crate, 1 or more invites a tap.
QString SupplyCrateDialog::statusText() const {
    switch (attempt_.stage()) {
    case SupplyCrateAttempt::Stage::opening:
        return kOpening.in(lang_);
    case SupplyCrateAttempt::Stage::failed:
        return failMessage(attempt_.failReason(), lang_);
    case SupplyCrateAttempt::Stage::idle:
    case SupplyCrateAttempt::Stage::result:
        break;
    }
    return remaining() < 1 ? kNoCrate.in(lang_) : kTapToOpen.in(lang_);
}

// A fixed height with room for two rows of reward cards, so that the dialog keeps its size as results
// come and go.
QSize SupplyCrateDialog::sizeHint() const { return {kMaxWidth, kHeight}; }

void SupplyCrateDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 18, 18);
    p.fillPath(path, kSurface);
    p.strokePath(path, QPen(kAmber, 2));
}

void SupplyCrateDialog::tapCrate() {
    if (!attempt_.acceptsTap()) return;
    // The game object is asked even when remaining() is 0. A negative answer turns the attempt
    // straight to failed, and then neither the shake nor the timer starts.
    const int seq = game_.openContainer(containerId_);
    // The number has to be recorded before its result comes in, because resultArrived() refuses
    // events outside the opening stage.
    attempt_.requested(seq);
    if (attempt_.stage() == SupplyCrateAttempt::Stage::opening) {
        shake_.reset();
        // Each step goes through refresh(), which hands the new shake value to the crate.
        shake_.start([this](double) { refresh(); });
        // The callback carries the number of its own request. If request 7 is answered and 8 is in
        // flight, a time-out for 7 does not match the pending number and changes nothing.
        timeout_.startSingleShot(game_.scheduler(), kTimeoutMs, [this, seq] {
            if (!isVisible() || !attempt_.timedOut(seq)) return;
            shake_.reset();
            refresh();
        });
    }
    refresh();
}

void SupplyCrateDialog::onBoxResult(const std::optional<zone::BoxOpenEvent>& event) {
    // resultArrived() stands last because it changes the attempt when the event matches; an empty
    // event or a hidden dialog must be turned away before that.
    if (!event || !isVisible() || !attempt_.resultArrived(*event)) return;
    // A matching answer ends the wait whether it is good or bad, so the timer and the shake stop
    // before the stage is examined.
    timeout_.cancel();
    shake_.reset();
    if (attempt_.stage() == SupplyCrateAttempt::Stage::result) {
        rebuildRewards();
        // The content is already in place when the fade begins; the tween changes nothing but the
        // opacity of the rewards area.
        reveal_.start(0, 1, kRevealMs, QEasingCurve::Linear, [this](double v) { rewardOpacity_->setOpacity(v); });
    }
    refresh();
}

// Only updates existing widgets from the current state, so it can run at each shake step without
// touching the reward cards.
void SupplyCrateDialog::refresh() {
    const bool opening = attempt_.stage() == SupplyCrateAttempt::Stage::opening;
    crate_->show(opening, remaining(), shake_.value());
    status_->setText(statusText());
    // Amber covers idle and result, also when the text says that no crate is left.
    const QColor colour = (opening || attempt_.stage() == SupplyCrateAttempt::Stage::failed) ? kGrey : kAmber;
    // HexArgb writes the alpha first, the order in which Qt style sheets read eight digits: kGrey
    // becomes #ff9aa7b8.
    status_->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
}

void SupplyCrateDialog::rebuildRewards() {
    auto* column = static_cast<QVBoxLayout*>(rewards_->layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (QWidget* w = inner->widget()) w->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    const auto& result = attempt_.lastResult();
    // A successful result without items adds neither a title nor cards.
    if (!result || result->items.empty()) {
        column->addSpacing(6);
        return;
    }
    bool jackpot = false;
    // One large count is enough for the jackpot title: counts of 5 and 1000 give it, although the
    // card for 5 stays ordinary.
    for (const auto& [id, count] : result->items) jackpot = jackpot || isJackpot(count);
    const QString code = l10n::langCode(lang_);
    auto* title = sheet_kit::label(jackpot ? kJackpot.in(lang_) : kYouGot.in(lang_), jackpot ? kAmber : QColor(200, 204, 214),
                        ui::Fonts::text(code, jackpot ? 22 : 15, QFont::Bold), rewards_);
    title->setObjectName(QStringLiteral("rewardTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    int index = 0;
    for (const auto& [id, count] : result->items) {
        // Fills two columns row by row: index 0 and 1 go to row 0, index 2 starts row 1.
        grid->addWidget(new RewardCard(id, count, lang_, rewards_), index / 2, index % 2, Qt::AlignHCenter);
        ++index;
    }
    // Equal stretches on both sides hold the grid at its own width in the middle.
    auto* centred = new QHBoxLayout();
    centred->addStretch(1);
    centred->addLayout(grid);
    centred->addStretch(1);
    column->addLayout(centred);
}

QCoro::Task<> showSupplyCrateDialog(ui::Navigator& navigator, game::IsoHuntGame& game, QString containerId,
                                    l10n::Lang lang) {
    // The dialog keeps a reference to game, so game must outlive it.
    auto* dialog = new SupplyCrateDialog(game, std::move(containerId), lang);
    // The dialog paints its own framed surface.
    ui::setRouteSurface(dialog, Qt::transparent, 18);
    // Black at 72 %: the crate's glow stands out against a darkened world.
    co_await navigator.push({.kind = ui::RouteKind::dialog, .name = QStringLiteral("supplyCrateDialog"),
                             .barrierColor = QColor::fromRgba(0xB8000000)},
                            dialog);
}

}  // namespace sheets
