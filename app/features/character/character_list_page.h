#pragma once

#include <QCoro/QCoroTask>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <optional>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/auth/entry_context.h"
#include "features/character/character.h"
#include "state/characters_listing.h"

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace entry {
class EntryBgmControl;
}

namespace character {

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
    void showMessage(QWidget* body);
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
    entry::EntryBgmControl* bgm_;
    std::optional<CharacterListResult> shown_;
    base::Subscription providerSubscription_;
    base::Subscription listingSubscription_;
    std::shared_ptr<state::CharactersListing> listing_;
    base::Lifetime lifetime_;
};

}  // namespace character
