#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/game/sheets/onboarding_texts.h"
#include "l10n/localized_text.h"
#include "ui/cached_paint.h"
#include "ui/pulse.h"
#include "ui/tween.h"

class QLabel;

namespace game {
class IsoHuntGame;
}
namespace storage {
class KeyValueStore;
}

namespace sheets {

class OnboardCard;
class OnboardProgressRing;
class OnboardStarTile;
class OnboardSegment;

/// The starter-guide card a new character sees near the bottom of the game screen: three topic cards
/// (hunt, mission, comms), each opening a sheet that counts as read only when closed with "Got it".
/// Once all three are read the card goes for good for that character (the game's onboarding flag
/// turns false and a per-character preference is stored); above level 4 it hides without storing.
/// It places itself across the bottom of its parent.
class NewPcOnboarding : public QWidget {
public:
    using ObTopic = onboarding_texts::ObTopic;
    /// Opens the local preferences; none when they cannot be had.
    using PreferencesOpener = std::function<QCoro::Task<storage::KeyValueStore*>()>;

    static constexpr int kMaxLevel = 4;
    static constexpr int kPulseHalfMs = 1500;

    NewPcOnboarding(game::IsoHuntGame& game, bool mobile, l10n::Lang lang, PreferencesOpener preferences,
                    QWidget* parent = nullptr);

    /// "onboarding_done_" followed by the character id.
    static QString doneKey(const QString& characterId);

    const std::set<ObTopic>& readTopics() const { return readTopics_; }
    bool sheetOpen() const { return sheetOpen_; }
    /// The first of hunt, mission, comm not yet read; none when all are.
    std::optional<ObTopic> nextTopic() const;
    /// Whether the card is due: level 4 or less, onboarding pending and no sheet open.
    bool cardDue() const;
    /// Opens a topic's sheet; a read topic is ignored.
    QCoro::Task<> openTopic(ObTopic topic);
    /// The card of a topic (key "onboarding-card-" and the topic name).
    QWidget* card(ObTopic topic) const;
    bool compact() const { return compact_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildSegments();
    QWidget* buildCards();
    void refresh();
    void place();
    QCoro::Task<> loadDone();
    QCoro::Task<> persistDone();
    void completeIfAllRead();

    game::IsoHuntGame& game_;
    bool mobile_;
    l10n::Lang lang_;
    QString code_;
    PreferencesOpener preferences_;
    std::set<ObTopic> readTopics_;
    bool sheetOpen_ = false;
    bool compact_ = false;
    double pulse_ = 0;
    ui::Pulse pulseClock_{kPulseHalfMs};
    OnboardStarTile* star_ = nullptr;
    OnboardProgressRing* ring_ = nullptr;
    std::array<OnboardSegment*, 3> segments_{};
    std::array<OnboardCard*, 3> cards_{};
    QWidget* cardRow_ = nullptr;
    std::vector<base::Subscription> subscriptions_;
    ui::CachedPaint<bool> painted_;
    base::Lifetime lifetime_;
};

}  // namespace sheets
