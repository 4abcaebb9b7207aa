#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "base/value_notifier.h"
#include "game_data/character.h"
#include "nakama/failure.h"
#include "state/characters_loader.h"

namespace state {

/// The characters provider's asynchronous value: loading, the listing, or the failure that ended it.
struct CharactersState {
    enum class Kind { Loading, Data, Error };

    Kind kind = Kind::Loading;
    std::optional<character::CharacterListResult> listing;  // data only
    std::optional<nakama::Failure> failure;                 // error only

    bool operator==(const CharactersState& other) const;
};

/// One computation of the characters provider: the listing of one repository, with its single
/// refresh-and-retry (loadCharacters). `refreshing()` is true while its forced session refresh
/// runs, so the provider can keep this computation when that refresh replaces the repository.
class CharactersListing {
public:
    CharactersListing() = default;
    CharactersListing(const CharactersListing&) = delete;
    CharactersListing& operator=(const CharactersListing&) = delete;

    /// Starts the listing; the state leaves loading when it ends.
    static std::shared_ptr<CharactersListing> start(CharacterRepositoryReader repository, SessionRefresher refreshNow);

    const base::ValueNotifier<CharactersState>& state() const { return state_; }
    [[nodiscard]] base::Subscription listen(std::function<void(const CharactersState&)> listener) {
        return state_.listen(std::move(listener));
    }
    bool refreshing() const { return refreshing_; }

private:
    static QCoro::Task<> run(std::weak_ptr<CharactersListing> weak, CharacterRepositoryReader repository,
                             SessionRefresher refreshNow);
    static QCoro::Task<bool> refreshMarked(std::weak_ptr<CharactersListing> weak, SessionRefresher refreshNow);

    base::ValueNotifier<CharactersState> state_;
    bool refreshing_ = false;
};

}  // namespace state
