/*
 * Shows the starter-guide card and tracks which of its topics have been read. Clicking a topic
 * card hides the panel, waits for the topic's sheet and marks the topic read if the sheet was
 * confirmed. Every change of state goes through refresh, which derives the looks of segments,
 * cards and ring from the set of read topics, decides visibility and places the panel again. Once
 * the last topic is read, the game's onboarding flag is cleared and a mark is stored for the
 * character; the same mark is looked up at construction. Code that resumes after a wait checks a
 * lifetime guard before it uses the panel again.
 */
#include "features/game/sheets/new_pc_onboarding.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "features/game/sheets/lang_pick.h"
#include "features/game/sheets/onboarding_parts.h"
#include "features/game/sheets/onboarding_topic_sheet.h"
#include "features/game/sheets/sheet_kit.h"
#include "storage/key_value_store.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace sheets {

namespace kit = sheet_kit;
using namespace onboarding_texts;

namespace {
constexpr int kMaxWidth = 560;
constexpr int kMargin = 20;
constexpr int kMobileMargin = 12;
// Compared with the panel's width after both margins are taken off, not with the width of the
// host.
constexpr int kCompactBelow = 430;
const QColor kOnboardingGold = QColor::fromRgba(0xFFFFC857);
}  // namespace

NewPcOnboarding::NewPcOnboarding(game::IsoHuntGame& game, bool mobile, l10n::Lang lang, PreferencesOpener preferences,
                                 QWidget* parent)
    : QWidget(parent), game_(game), mobile_(mobile), lang_(lang), code_(l10n::langCode(lang)),
      preferences_(std::move(preferences)) {
    setObjectName(QStringLiteral("onboarding-panel"));
    auto* column = new QVBoxLayout(this);
    const int margin = mobile ? kMobileMargin : kMargin;
    column->setContentsMargins(margin + 14, 14, margin + 14, 14);
    column->setSpacing(10);
    column->addWidget(buildHeader());
    column->addWidget(buildSegments());
    column->addSpacing(2);
    column->addWidget(buildCards());
    // The filter on the parent is how the panel learns of a resize; it has no layout there to move
    // it.
    if (parent) parent->installEventFilter(this);
    subscriptions_.push_back(game_.level.listen([this](int) { refresh(); }));
    subscriptions_.push_back(game_.onboardingPending.listen([this](bool) { refresh(); }));
    // The parts are built before the clock starts, since this callback uses their pointers
    // unchecked. They take pulse_ in their constructors, so the value is stored before they are
    // told to follow it.
    pulseClock_.start([this](double value) {
        pulse_ = value;
        // The panel itself does not pulse; its parts repaint when their look takes a step.
        star_->followPulse();
        for (auto* segment : segments_) segment->followPulse();
        for (auto* card : cards_) card->followPulse();
    });
    refresh();
    // Comes after refresh because the answer may arrive later. Until then the card can already be
    // visible, and a stored mark hides it through the onboardingPending subscription.
    loadDone();
}

QString NewPcOnboarding::doneKey(const QString& characterId) {
    return QStringLiteral("onboarding_done_") + characterId;
}

QWidget* NewPcOnboarding::card(ObTopic topic) const { return cards_[std::size_t(topic)]; }

std::optional<NewPcOnboarding::ObTopic> NewPcOnboarding::nextTopic() const {
    for (ObTopic topic : kTopicOrder)
        if (!readTopics_.contains(topic)) return topic;
    return std::nullopt;
}

bool NewPcOnboarding::cardDue() const {
    return game_.level.value() <= kMaxLevel && game_.onboardingPending.value() && !sheetOpen_;
}

QWidget* NewPcOnboarding::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    star_ = new OnboardStarTile(pulse_, header);
    row->addWidget(star_);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    texts->addWidget(kit::label(pick(kStarterGuide, code_), kOnboardingGold, kit::font(lang_, 11, QFont::Bold), header));
    auto* line = kit::label(pick(kCheckAllThree, code_), kit::kText, kit::font(lang_, 14, QFont::DemiBold), header);
    line->setObjectName(QStringLiteral("onboarding-headline"));
    // The ignored size policy keeps a long headline from widening the panel; it takes whatever
    // width the star and the ring leave, down to 40 pixels.
    line->setMinimumWidth(40);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    ring_ = new OnboardProgressRing(lang_, header);
    row->addWidget(ring_);
    return header;
}

QWidget* NewPcOnboarding::buildSegments() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (ObTopic topic : kTopicOrder) {
        // The slot is the topic's numeric value, not its position in the row, so lookups by topic
        // hold even if the display order changes. The values must stay below 3.
        segments_[std::size_t(topic)] = new OnboardSegment(topic, pulse_, bar);
        row->addWidget(segments_[std::size_t(topic)], 1);
    }
    return bar;
}

QWidget* NewPcOnboarding::buildCards() {
    cardRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(cardRow_);
    row->setContentsMargins(0, 0, 0, 0);
    for (ObTopic topic : kTopicOrder) {
        auto* card = new OnboardCard(topic, pulse_, lang_, cardRow_);
        connect(card, &QAbstractButton::clicked, this, [this, topic] { openTopic(topic); });
        cards_[std::size_t(topic)] = card;
        row->addWidget(card, 1);
    }
    return cardRow_;
}

// Gives each topic one of three states. With only the first topic read, the second becomes next
// and the third unread; with all read, next is empty and equals no topic.
void NewPcOnboarding::refresh() {
    const std::optional<ObTopic> next = nextTopic();
    for (ObTopic topic : kTopicOrder) {
        const TopicState state = readTopics_.contains(topic) ? TopicState::read
                                 : topic == next             ? TopicState::next
                                                             : TopicState::unread;
        segments_[std::size_t(topic)]->setState(state);
        cards_[std::size_t(topic)]->setState(state);
    }
    ring_->setRead(int(readTopics_.size()));
    setVisible(cardDue());
    place();
}

// Centres the panel horizontally and lifts it off the bottom edge of the parent. The order
// matters: compact mode and spacing are set first, as they feed the height measured afterwards.
void NewPcOnboarding::place() {
    QWidget* host = parentWidget();
    if (!host) return;
    const int width = std::min(kMaxWidth, host->width());
    const int margin = mobile_ ? kMobileMargin : kMargin;
    // A mobile host 400 wide leaves 400 - 24 = 376, which is compact; a desktop host 1000 wide is
    // capped at 560 and leaves 520, which is not.
    compact_ = width - 2 * margin < kCompactBelow;
    for (auto* card : cards_) card->setCompact(compact_);
    static_cast<QHBoxLayout*>(cardRow_->layout())->setSpacing(compact_ ? 8 : 10);
    // heightForWidth gives -1 when the layout's height does not depend on its width, and the size
    // hint then stands in.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    const int bottom = host->height() >= 620 ? 136 : 84;
    // In a host of 1000 by 800, a panel 560 by 200 lands at x 220 and y 800 - 136 - 200 = 464.
    setGeometry((host->width() - width) / 2, host->height() - bottom - height, width, height);
}

bool NewPcOnboarding::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed and still reaches the parent.
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void NewPcOnboarding::paintEvent(QPaintEvent*) {
    // The panel stands still while the game repaints beneath it every frame: drawn once per size.
    painted_.paint(*this, mobile_, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        const int margin = mobile_ ? kMobileMargin : kMargin;
        // The side margins lie inside the widget, so the frame is inset by them; the layout's
        // extra 14 pixels then become the padding within the frame. The half pixels keep the
        // border stroke inside the widget.
        const QRectF panel = QRectF(rect()).adjusted(margin + 0.5, 0.5, -margin - 0.5, -0.5);
        p.setPen(QPen(kit::faded(kOnboardingGold, 0.45), 1.2));
        p.setBrush(QColor(0x16, 0x19, 0x20, 232));
        p.drawRoundedRect(panel, 18, 18);
    });
}

QCoro::Task<> NewPcOnboarding::openTopic(ObTopic topic) {
    if (readTopics_.contains(topic) || sheetOpen_) co_return;
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (!navigator) co_return;
    const base::LifetimeGuard guard = lifetime_.guard();
    // Set before the wait: it hides the card through cardDue and turns away a second click while
    // the sheet is up.
    sheetOpen_ = true;
    refresh();
    const bool confirmed = co_await showOnboardingTopicSheet(*navigator, topic, lang_);
    // The panel may have been destroyed while the sheet was open, so no member may be touched
    // before this check.
    if (!guard) co_return;
    sheetOpen_ = false;
    // Closing the sheet any other way leaves the topic unread, and the refresh below brings the
    // card back for another try.
    if (confirmed) {
        readTopics_.insert(topic);
        completeIfAllRead();
    }
    refresh();
}

void NewPcOnboarding::completeIfAllRead() {
    if (readTopics_.size() < kTopicOrder.size()) return;
    // Clearing the flag hides the card for this session at once, whether or not the preference can
    // be written.
    game_.onboardingPending.setValue(false);
    persistDone();
}

// Looks up the stored mark of the current character. Without a character id or a way to open
// preferences it leaves the flag as it is, so the card stays due.
QCoro::Task<> NewPcOnboarding::loadDone() {
    const QString id = game_.characterId();
    if (id.isEmpty() || !preferences_) co_return;
    const base::LifetimeGuard guard = lifetime_.guard();
    game::IsoHuntGame* game = &game_;
    storage::KeyValueStore* store = co_await preferences_();
    if (!guard || !store) co_return;
    const std::optional<QString> done = co_await store->read(doneKey(id));
    if (!guard) co_return;
    // Only the exact text "true" counts; a missing entry compares unequal and changes nothing.
    if (done == QLatin1String("true")) game->onboardingPending.setValue(false);
}

QCoro::Task<> NewPcOnboarding::persistDone() {
    // The id is copied before the first wait, so the mark goes to the character who finished the
    // guide. After that wait only locals and the static doneKey are used.
    const QString id = game_.characterId();
    if (id.isEmpty() || !preferences_) co_return;
    // The write outlives the card: it holds only what it needs.
    PreferencesOpener open = preferences_;
    storage::KeyValueStore* store = co_await open();
    if (store) co_await store->write(doneKey(id), QStringLiteral("true"));
}

}  // namespace sheets
