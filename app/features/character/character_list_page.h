#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <optional>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/auth/entry_context.h"
#include "game_data/character.h"
#include "state/characters_listing.h"

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace entry {
class EntryBgmControl;
}

namespace character {

class RosterCard;

/// The roster at "/characters": the account's characters as animated cards, entering one with a tap,
/// creating, editing and deleting them, and the account menu (refresh, profile, About, log-out). Once
/// per run it also enters a character by itself, and sends a guest without characters to creation.
class CharacterListPage : public QWidget {
public:
    explicit CharacterListPage(entry::EntryContext context);

    void enter(const Character& character);
    QCoro::Task<> confirmDelete(Character character);
    /// Fetches the list again.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow(const std::shared_ptr<state::CharactersListing>& listing);
    void apply(const state::CharactersState& state);
    void showRoster(const CharacterListResult& listing);
    /// Shows the loading or failure view in place of the roster.
    void showMessage(QWidget* body);
    void setBody(QWidget* body);
    /// The card for a character at a position: the one on screen when it shows the same, else a new one
    /// (without its entrance when the character's card was already shown).
    RosterCard* cardFor(const Character& character, int position, bool lastPlayed, QWidget* grid);
    void runAutomaticChecks(const CharacterListResult& listing);
    void updateAppBar(const std::optional<CharacterListResult>& listing);
    void openAccountMenu();
    void layoutChildren();

    entry::EntryContext context_;
    QString assetRoot_;
    QPixmap backdrop_;
    QWidget* appBar_;
    QLabel* slotBadge_;
    QAbstractButton* createButton_;
    QAbstractButton* menuButton_;
    QWidget* body_ = nullptr;
    /// A card on the roster and what it shows.
    struct ShownCard {
        RosterCard* card;
        QString name;
        CharacterGender gender;
        std::int64_t level;
        int position;
        bool lastPlayed;
    };
    QScrollArea* roster_ = nullptr;
    QHash<QString, ShownCard> cards_;
    entry::EntryBgmControl* bgm_;
    std::optional<CharacterListResult> shown_;
    base::Subscription providerSubscription_;
    base::Subscription listingSubscription_;
    std::shared_ptr<state::CharactersListing> listing_;
    base::Lifetime lifetime_;
};

}  // namespace character
