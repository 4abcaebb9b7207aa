/*
 * Builds a bottom sheet that shows either a list of topic cards or one topic's numbered
 * paragraphs, and opens it with game guide or game rules content. The state is one optional index,
 * selected_: changing it goes through select(), and rebuild() then replaces the header and the
 * scroll content together. Height is kept apart from content: the handle reports pointer movement
 * to the sheet, which turns it into a fraction of the screen height, follows the drag directly and
 * animates to a snap height on release. The two guides link to each other by closing one sheet and
 * opening the other, so they are not stacked.
 */
#include "features/game/sheets/guide_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "features/game/sheets/lang_pick.h"
#include "features/game/sheets/sheet_kit.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/frame.h"
#include "ui/navigator.h"

namespace sheets {

namespace kit = sheet_kit;

namespace {

using l10n::LocalizedText;

constexpr LocalizedText kGuideTitle{.en = "Virnak Guide", .ko = "virnak 안내서", .ja = "virnakガイド", .zh = "virnak指南"};
// Serves both as the title of the entry card in the game guide and as the title of the sheet that
// card opens, so the two read alike.
constexpr LocalizedText kRulesTitle{.en = "Game Rules", .ko = "게임 규정", .ja = "ゲームルール", .zh = "游戏规则"};
constexpr LocalizedText kRulesEntryLine{.en = "View detailed rules: characters, set items, safe zones, and more",
                                        .ko = "캐릭터·세트 아이템·안전지대 등 상세 규정 보기",
                                        .ja = "キャラクター・セットアイテム・安全地帯などの詳細ルール",
                                        .zh = "查看角色·套装物品·安全区等详细规则"};

constexpr char16_t kIconScales = 0xeaf6;     // balance
constexpr char16_t kIconArrowUp = 0xe5ce;    // expand_less
constexpr char16_t kIconArrowDown = 0xe5cf;  // expand_more
// Written as ARGB, so the leading FF makes it opaque; the handle's arrows use a faded copy of it.
const QColor kCyan = QColor::fromRgba(0xFF5BD8F7);
// Black with alpha 0x2E, which is 46 of 255 or about 18%, so the game stays visible behind the
// sheet.
const QColor kGuideBarrier = QColor::fromRgba(0x2E000000);

/// A rounded card that runs an action when tapped.
class TappableCard : public kit::TintedBox {
public:
    // The action may be empty, in which case a tap does nothing. The first 12 is the corner radius
    // family of the box; the action itself is stored by value and lives as long as the card.
    TappableCard(QColor accent, std::function<void()> onTap, QWidget* parent)
        : TintedBox(accent, 12, parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }
    // Lets an action be attached after construction, which is needed when the action has to
    // capture the card itself.
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

protected:
    // Accepting the press makes the card the receiver of the matching release. An ignored press
    // would pass to the parent, and the tap would never complete here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    // The tap counts only if the pointer is still over the card on release, so sliding off before
    // letting go cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

/// An icon on a tile of the accent colour.
QWidget* iconTile(char16_t glyph, QColor accent, int size, QWidget* parent) {
    auto* tile = new kit::TintedBox(accent, 10, parent);
    tile->setFixedSize(size, size);
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    // The glyph is half the tile's side: a 40 pixel tile gets a 20 pixel icon.
    layout->addWidget(kit::icon(glyph, size / 2, accent, tile), 0, Qt::AlignCenter);
    return tile;
}

/// One list row: icon tile, bold title, dimmed subtitle and a chevron.
QWidget* cardRow(QWidget* card, char16_t glyph, QColor accent, const QString& title, const QString& subtitle,
                 l10n::Lang lang) {
    // The layout is installed on the card itself, so the card must not have one yet. The card is
    // returned only so that a caller can pass the result straight to addWidget.
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 10, 10);
    row->setSpacing(12);
    row->addWidget(iconTile(glyph, accent, 40, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleLabel = kit::label(title, kit::kText, kit::font(lang, 15, QFont::Bold), card);
    titleLabel->setObjectName(QStringLiteral("card-title"));
    texts->addWidget(titleLabel);
    auto* subtitleLabel = kit::label(subtitle, kit::kDimText, kit::font(lang, 12), card);
    subtitleLabel->setWordWrap(true);
    texts->addWidget(subtitleLabel);
    // The stretch of 1 gives the texts all the spare width, which keeps the chevron at the right
    // edge and gives the wrapping subtitle its width.
    row->addLayout(texts, 1);
    row->addWidget(kit::icon(kit::kIconChevron, 20, kit::kDimText, card));
    // A label under the pointer would otherwise be the target of the press instead of the card.
    // The search covers nested children too, so it has to run after the last label has been added.
    for (QLabel* label : card->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return card;
}

/// The panel's own surface: rounded top corners.
class GuidePanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The rectangle reaches 16 pixels below the widget, exactly the corner radius, so the
        // lower rounded corners fall outside and are clipped. In a panel 300 high the path ends at
        // 316 and its lower curves begin at 300, leaving a square bottom edge.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
        p.fillPath(path, kit::kSurface);
    }
};

}  // namespace

/// The grip at the top of the panel: an up arrow, a cyan bar and a down arrow; dragging it resizes.
class GuideSheetHandle : public QWidget {
public:
    // The sheet is kept by reference. It owns the panel, which owns this handle, so the reference
    // stays valid for as long as the handle can receive events.
    explicit GuideSheetHandle(GuideListDetailSheet& sheet, QWidget* parent) : QWidget(parent), sheet_(sheet) {
        setObjectName(QStringLiteral("guide-handle"));
        setFixedHeight(30);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int cx = width() / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(kCyan);
        // The bar is 52 by 6 pixels around the centre, and a radius of half its height makes the
        // ends round. It spans cx - 26 to cx + 26.
        p.drawRoundedRect(QRectF(cx - 26, height() / 2.0 - 3, 52, 6), 3, 3);
        p.setFont(ui::Fonts::icons(18));
        p.setPen(kit::faded(kCyan, 0.8));
        // The arrow boxes are 22 wide and mirror each other: cx - 56 to cx - 34 on the left and cx
        // + 34 to cx + 56 on the right. Each leaves an 8 pixel gap to the bar.
        p.drawText(QRect(cx - 56, 0, 22, height()), Qt::AlignCenter, QString(QChar(kIconArrowUp)));
        p.drawText(QRect(cx + 34, 0, 22, height()), Qt::AlignCenter, QString(QChar(kIconArrowDown)));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Global coordinates are needed because the handle moves with the panel while it is
        // dragged. A local position would include that movement and distort the distance.
        lastY_ = event->globalPosition().y();
        sheet_.onHandleDragStart();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const double y = event->globalPosition().y();
        // Passes only the step since the previous event: a move from 500 to 480 reports -20, which
        // makes the panel taller. Storing the new position afterwards keeps a step from being
        // counted twice.
        sheet_.onHandleDrag(y - lastY_);
        lastY_ = y;
    }
    void mouseReleaseEvent(QMouseEvent*) override { sheet_.onHandleDragEnd(); }

private:
    GuideListDetailSheet& sheet_;
    double lastY_ = 0;
};

// Compares the distance to each snap height: 0.5 is 0.2 away from 0.3 and 0.1 away from 0.6, so it
// becomes 0.6. At 0.45 both are 0.15 away and 0.3 stays. The margin of 1e-9 is there because
// floating-point rounding can make one of two equal distances a hair smaller, which would break
// the tie rule.
double snapGuideExtent(double extent) {
    double best = kGuideExtents[0];
    for (double candidate : kGuideExtents) {
        // Strictly nearer only: a tie keeps the smaller, earlier value.
        if (std::abs(candidate - extent) < std::abs(best - extent) - 1e-9) best = candidate;
    }
    return best;
}

// Moving down shrinks the panel, hence the subtraction: from 0.6, a drag of 80 pixels down on a
// screen 800 high gives 0.6 - 0.1 = 0.5. The clamp uses the first and third entries as limits, so
// kGuideExtents must stay in ascending order with its largest value at index 2.
double dragGuideExtent(double extent, double dy, double screenHeight) {
    if (screenHeight <= 0) return extent;
    return std::clamp(extent - dy / screenHeight, kGuideExtents[0], kGuideExtents[2]);
}

// Builds the fixed parts once: handle, header, gap and scroll area. rebuild() comes last because
// it replaces the header and fills the scroll area, so both must exist, and because it reads
// selected_. The language is held twice: lang_ selects fonts and button texts, code_ selects the
// topic texts.
GuideListDetailSheet::GuideListDetailSheet(GuideSheetSpec spec, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), spec_(std::move(spec)), lang_(lang), code_(l10n::langCode(lang)) {
    setObjectName(QStringLiteral("guideSheet"));
    ui::setRouteSurface(this, Qt::transparent, 16);
    panel_ = new GuidePanel(this);
    panel_->setObjectName(QStringLiteral("guide-panel"));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    handle_ = new GuideSheetHandle(*this, panel_);
    column->addWidget(handle_);
    // An empty placeholder that marks the header's position in the column; the first rebuild()
    // swaps it for a real header.
    header_ = new QWidget(panel_);
    column->addWidget(header_);
    column->addSpacing(8);
    body_ = new QScrollArea(panel_);
    body_->setObjectName(QStringLiteral("guide-body"));
    body_->setWidgetResizable(true);
    kit::makeScrollTransparent(body_);
    // Only the scroll area stretches, so a change of panel height goes to the content while the
    // handle and header keep theirs.
    column->addWidget(body_, 1);
    const int count = spec_.topics ? int(spec_.topics->size()) : 0;
    // With eleven topics, 0 to 10 are accepted, while -1 or 11 leaves selected_ empty and the list
    // is shown.
    if (spec_.initialTopic && *spec_.initialTopic >= 0 && *spec_.initialTopic < count) selected_ = spec_.initialTopic;
    rebuild();
}

QWidget* GuideListDetailSheet::handle() const { return handle_; }

// Extents are fractions of the navigator's height, not of the sheet's, which its route may limit
// to less. The sheet's own height is used only when no navigator is found.
double GuideListDetailSheet::screenHeight() const {
    const ui::Navigator* navigator = ui::Navigator::of(this);
    return navigator ? navigator->height() : height();
}

// The panel is not in a layout of the sheet, so nothing else repositions it when the sheet changes
// size.
void GuideListDetailSheet::resizeEvent(QResizeEvent*) { placePanel(); }

void GuideListDetailSheet::placePanel() {
    // On a screen 800 high an extent of 0.6 gives 480 pixels; in a sheet 720 high the panel then
    // starts at y = 240 and ends at the bottom edge. The minimum keeps the panel from being taller
    // than the sheet.
    const int h = std::min(height(), int(std::lround(shownExtent_ * screenHeight())));
    panel_->setGeometry(0, height() - h, width(), h);
}

// extent_ is the height aimed for and changes at once, while shownExtent_ is the height drawn and
// may lag behind during an animation. extent() therefore reports the target even while the panel
// is still moving.
void GuideListDetailSheet::setExtent(double extent, bool animate) {
    extent_ = extent;
    if (!animate) {
        // A snap animation still running would overwrite the dragged height on its next step, so
        // it is stopped first.
        resize_.stop();
        shownExtent_ = extent;
        placePanel();
        return;
    }
    // Starting from the height on screen rather than from the previous target lets an interrupted
    // animation change direction without a jump.
    resize_.start(shownExtent_, extent, kGuideResizeMs, QEasingCurve::OutCubic, [this](double value) {
        shownExtent_ = value;
        placePanel();
    });
}

void GuideListDetailSheet::onHandleDragStart() { dragging_ = true; }

// Each step is added to extent_, which is already clamped, so movement beyond a limit is not
// stored. After pulling 100 pixels past the maximum, the first pixel back down shrinks the panel
// at once. Without a screen height the step cannot be turned into a fraction and is dropped.
void GuideListDetailSheet::onHandleDrag(double dy) {
    const double height = screenHeight();
    if (height <= 0) return;
    dragging_ = true;
    setExtent(dragGuideExtent(extent_, dy, height), false);
}

void GuideListDetailSheet::onHandleDragEnd() {
    dragging_ = false;
    // The drag left extent_ at any value within the limits; releasing replaces it with the nearest
    // snap height, reached by animation from where the panel stands.
    setExtent(snapGuideExtent(extent_), true);
}

// Notes where the press began, so that closing needs both press and release above the panel. A
// press that starts on the panel and is released above it does not close the sheet. Accepting the
// event makes the release arrive here as well.
void GuideListDetailSheet::mousePressEvent(QMouseEvent* event) {
    pressAbovePanel_ = event->position().y() < panel_->y();
    event->accept();
}

void GuideListDetailSheet::mouseReleaseEvent(QMouseEvent* event) {
    if (pressAbovePanel_ && event->position().y() < panel_->y()) kit::closeRoute(this);
    pressAbovePanel_ = false;
}

// Both a tapped card and the back button of a topic end up here; an empty index returns to the
// list. An index that is given must lie within the topics, because rebuild() uses it to look up
// the topic directly. The scroll position is reset again after the frame, through a guarded
// pointer because the sheet may be gone by then.
void GuideListDetailSheet::select(std::optional<int> index) {
    selected_ = index;
    rebuild();
    // The new body starts at its top once it has been laid out.
    ui::Frame::addPostFrameCallback([area = QPointer<QScrollArea>(body_)] {
        if (area) area->verticalScrollBar()->setValue(0);
    });
}

void GuideListDetailSheet::rebuild() {
    // The old pieces may hold the button being clicked: they go after the click returns.
    auto* layout = static_cast<QVBoxLayout*>(panel_->layout());
    // The new header is built first because replaceWidget needs both widgets. It reads selected_,
    // so the selection has to be updated before rebuild() is called.
    QWidget* header = buildHeader();
    delete layout->replaceWidget(header_, header);  // the old item is ours to delete
    // Until its deferred deletion the old header is still a child of the panel, no longer managed
    // by the layout, and would be drawn over the new one if it stayed visible.
    header_->hide();
    header_->deleteLater();
    header_ = header;
    // Taking the widget out matters: setWidget deletes the widget it replaces at once, which could
    // destroy a card whose mouse release is still being handled. On the first build there is
    // nothing to take.
    if (QWidget* old = body_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    const bool detail = selected_.has_value();
    body_->setWidget(detail ? buildDetail((*spec_.topics)[std::size_t(*selected_)]) : buildList());
    body_->verticalScrollBar()->setValue(0);
}

// The left side has three forms, checked in this order: on a topic, a back button to the list; on
// the list with an onBack action, a back button that leaves the sheet; otherwise a plain icon. The
// title is the topic's on a topic and the sheet's on the list.
QWidget* GuideListDetailSheet::buildHeader() {
    auto* header = new QWidget(panel_);
    header->setObjectName(QStringLiteral("guide-header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(8);
    QString title = pick(spec_.title, code_);
    if (selected_) {
        auto* back = kit::iconButton(kit::kIconBack, kit::kBack.in(lang_), header);
        back->setObjectName(QStringLiteral("guide-back"));
        connect(back, &QAbstractButton::clicked, this, [this] { select(std::nullopt); });
        row->addWidget(back);
        title = pick((*spec_.topics)[std::size_t(*selected_)].title, code_);
    } else if (spec_.onBack) {
        auto* back = kit::iconButton(kit::kIconBack, kit::kBack.in(lang_), header);
        back->setObjectName(QStringLiteral("guide-list-back"));
        connect(back, &QAbstractButton::clicked, this, [this] {
            // The action is copied to a local before closing, so the call that follows does not
            // depend on a member of the sheet being closed.
            const std::function<void()> onBack = spec_.onBack;
            kit::closeRoute(this);
            onBack();
        });
        row->addWidget(back);
    } else {
        auto* icon = kit::icon(spec_.headerIcon, 20, kit::kAmber, header);
        icon->setObjectName(QStringLiteral("guide-header-icon"));
        row->addWidget(icon);
    }
    auto* titleLabel = kit::label(title, kit::kText, kit::font(lang_, 18, QFont::Bold), header);
    titleLabel->setObjectName(QStringLiteral("guide-title"));
    row->addWidget(titleLabel, 1);
    auto* close = kit::iconButton(kit::kIconClose, kit::kClose.in(lang_), header);
    close->setObjectName(QStringLiteral("guide-close"));
    connect(close, &QAbstractButton::clicked, this, [this] { kit::closeRoute(this); });
    row->addWidget(close);
    return header;
}

// The widget is created without a parent because rebuild() hands it to the scroll area, which
// takes ownership.
QWidget* GuideListDetailSheet::buildList() {
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("guide-list"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(14, 0, 14, 20);
    column->setSpacing(8);
    const std::vector<GuideTopic>& topics = *spec_.topics;
    for (std::size_t i = 0; i < topics.size(); ++i) {
        const GuideTopic& topic = topics[i];
        const QColor accent = QColor::fromRgba(topic.color);
        // The card captures the index rather than the topic, since the selection is stored as an
        // index. The same zero-based number goes into its object name, so the first card is
        // guide-topic-0.
        auto* card = new TappableCard(accent, [this, i] { select(int(i)); }, list);
        card->setObjectName(QStringLiteral("guide-topic-%1").arg(i));
        column->addWidget(
            cardRow(card, topic.icon, accent, pick(topic.title, code_), pick(topic.subtitle, code_), lang_));
    }
    // The builder runs each time the list is built, including every return from a topic, so it
    // must create a new widget on each call. A null result leaves the list without an extra card.
    if (spec_.extraCardBuilder) {
        if (QWidget* extra = spec_.extraCardBuilder(list)) column->addWidget(extra);
    }
    // Takes up the spare height when the list is shorter than the viewport, so the cards stay
    // together at the top.
    column->addStretch(1);
    return list;
}

// Uses the topic only while building and keeps no reference to it. The subtitle appears in a
// tinted box, then each paragraph gets a row of its own. Like the list, the result has no parent
// until the scroll area takes it.
QWidget* GuideListDetailSheet::buildDetail(const GuideTopic& topic) {
    const QColor accent = QColor::fromRgba(topic.color);
    auto* detail = new QWidget();
    detail->setObjectName(QStringLiteral("guide-detail"));
    auto* column = new QVBoxLayout(detail);
    column->setContentsMargins(16, 0, 16, 24);
    column->setSpacing(12);
    auto* box = new kit::TintedBox(accent, 12, detail);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 10, 12, 10);
    boxRow->addWidget(kit::icon(topic.icon, 20, accent, box), 0, Qt::AlignTop);
    auto* subtitle = kit::label(pick(topic.subtitle, code_), kit::kText, kit::font(lang_, 14, QFont::Medium), box);
    subtitle->setObjectName(QStringLiteral("guide-subtitle"));
    subtitle->setWordWrap(true);
    boxRow->addWidget(subtitle, 1);
    column->addWidget(box);
    for (std::size_t i = 0; i < topic.paragraphs.size(); ++i) {
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        // Badges count from 1 although the index starts at 0, and the paragraph's object name
        // follows the badge: index 0 shows 1 and is named guide-paragraph-1.
        row->addWidget(new kit::NumberBadge(int(i) + 1, accent, 22, detail), 0, Qt::AlignTop);
        auto* text = kit::label(pick(topic.paragraphs[i], code_), kit::kText, kit::font(lang_, 14), detail);
        text->setObjectName(QStringLiteral("guide-paragraph-%1").arg(i + 1));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    column->addStretch(1);
    return detail;
}

// A coroutine that stays suspended while the sheet is open. The spec is taken by value so that it
// does not refer to a caller's object across that wait; the navigator is a reference and has to
// outlive it.
QCoro::Task<> showGuideSheet(ui::Navigator& navigator, l10n::Lang lang, GuideSheetSpec spec) {
    ui::RouteOptions options;
    options.kind = ui::RouteKind::bottomSheet;
    options.name = QStringLiteral("guideSheet");
    // The route's height limit equals the largest snap height, so the panel at full extent fits
    // exactly: 0.9 of a screen 800 high is 720 for both.
    options.maxHeightFactor = kGuideExtents[2];
    options.enableDrag = false;  // resizing is the handle's job
    options.barrierColor = kGuideBarrier;
    co_await navigator.push(std::move(options), new GuideListDetailSheet(std::move(spec), lang));
}

namespace {

// The card is created with an empty action and receives the real one afterwards, because that
// action captures the card pointer. The card owns the action, so the pointer cannot outlive what
// it points to. The navigator is held through a guarded pointer, and a tap after it is gone does
// nothing.
QWidget* gameRulesEntryCard(QWidget* parent, ui::Navigator& navigator, l10n::Lang lang) {
    auto* card = new TappableCard(kit::kAmber, {}, parent);
    card->setObjectName(QStringLiteral("game-rules-entry"));
    cardRow(card, kIconScales, kit::kAmber, kRulesTitle.in(lang), kRulesEntryLine.in(lang), lang);
    card->setOnTap([card, nav = QPointer<ui::Navigator>(&navigator), lang] {
        if (nav) openGameRulesFromHuntingGuide(card, *nav, lang);
    });
    return card;
}

}  // namespace

QCoro::Task<> showHuntingGuideSheet(ui::Navigator& navigator, l10n::Lang lang, std::optional<int> initialTopic) {
    GuideSheetSpec spec;
    spec.title = kGuideTitle;
    // Only a pointer is stored; the list is a static object, so it remains valid for as long as
    // the sheet is open.
    spec.topics = &huntingGuideTopics();
    spec.initialTopic = initialTopic;
    // Called later, whenever the list is built, so the navigator is checked at that moment instead
    // of being captured as a plain reference.
    spec.extraCardBuilder = [nav = QPointer<ui::Navigator>(&navigator), lang](QWidget* parent) -> QWidget* {
        return nav ? gameRulesEntryCard(parent, *nav, lang) : nullptr;
    };
    co_await showGuideSheet(navigator, lang, std::move(spec));
}

QCoro::Task<> showGameRulesSheet(ui::Navigator& navigator, l10n::Lang lang, std::function<void()> onBack) {
    GuideSheetSpec spec;
    spec.title = kRulesTitle;
    spec.topics = &gameRuleTopics();
    // Shown only when onBack is empty, because the header prefers the back button over the icon.
    spec.headerIcon = kIconScales;
    spec.onBack = std::move(onBack);
    co_await showGuideSheet(navigator, lang, std::move(spec));
}

// Walks up the parents from the card to the nearest guide sheet and closes that one only. If no
// such parent exists, nothing is closed and the rules still open.
void openGameRulesFromHuntingGuide(QWidget* card, ui::Navigator& navigator, l10n::Lang lang) {
    // The guide holding the card goes first; the rules' back button brings a fresh guide on its list.
    for (QWidget* w = card; w != nullptr; w = w->parentWidget()) {
        if (dynamic_cast<GuideListDetailSheet*>(w) != nullptr) {
            sheet_kit::closeRoute(w);
            break;
        }
    }
    QPointer<ui::Navigator> nav(&navigator);
    // The returned task is dropped on purpose: a QCoro task starts running at once and continues
    // without its handle. The back action runs much later, so it checks the navigator first, and
    // it passes no topic, which makes the new guide open on its list.
    showGameRulesSheet(navigator, lang, [nav, lang] {
        if (nav) showHuntingGuideSheet(*nav, lang);
    });
}

}  // namespace sheets
