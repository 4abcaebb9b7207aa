/*
 * Runs one character listing in the background and publishes its outcome as a single change of
 * state. The caller of start gets the only strong pointer, while run keeps just a weak one, so
 * dropping the object is how a caller abandons the computation: the request still finishes, but
 * its result is discarded. States are compared by content, character by character.
 */
#include "state/characters_listing.h"

namespace state {

namespace {

bool sameCharacters(const character::CharacterListResult& a, const character::CharacterListResult& b) {
    if (a.slotsUsed != b.slotsUsed || a.slotsMax != b.slotsMax || a.characters.size() != b.characters.size())
        return false;
    // Position counts: the same characters in another order are unequal. The sizes were compared
    // above, so the index is valid in both lists.
    for (qsizetype i = 0; i < a.characters.size(); ++i) {
        const auto& x = a.characters[i];
        const auto& y = b.characters[i];
        if (x.id() != y.id() || x.name() != y.name() || x.gender() != y.gender() || x.createdAt() != y.createdAt() ||
            x.level() != y.level())
            return false;
    }
    return true;
}

}  // namespace

bool CharactersState::operator==(const CharactersState& other) const {
    if (kind != other.kind || listing.has_value() != other.listing.has_value() ||
        failure.has_value() != other.failure.has_value())
        return false;
    if (listing && !sameCharacters(*listing, *other.listing)) return false;
    return !failure || (failure->status == other.failure->status && failure->message == other.failure->message);
}

std::shared_ptr<CharactersListing> CharactersListing::start(CharacterRepositoryReader repository,
                                                            SessionRefresher refreshNow) {
    auto listing = std::make_shared<CharactersListing>();
    run(listing, std::move(repository), std::move(refreshNow));
    return listing;
}

QCoro::Task<> CharactersListing::run(std::weak_ptr<CharactersListing> weak, CharacterRepositoryReader repository,
                                     SessionRefresher refreshNow) {
    // Only the refresh is wrapped, so refreshing_ is true just while refreshNow runs, not during
    // either listing.
    SessionRefresher marked = [weak, refreshNow] { return refreshMarked(weak, refreshNow); };
    const auto result = co_await loadCharacters(std::move(repository), std::move(marked));
    const auto self = weak.lock();
    if (!self) co_return;  // nobody reads this computation any more
    if (result)
        self->state_.setValue({CharactersState::Kind::Data, *result, std::nullopt});
    else
        self->state_.setValue({CharactersState::Kind::Error, std::nullopt, result.failure()});
}

QCoro::Task<bool> CharactersListing::refreshMarked(std::weak_ptr<CharactersListing> weak, SessionRefresher refreshNow) {
    // Locked anew on each side of the wait, so the refresh does not keep an abandoned listing
    // alive.
    if (const auto self = weak.lock()) self->refreshing_ = true;
    const bool refreshed = co_await refreshNow();
    if (const auto self = weak.lock()) self->refreshing_ = false;
    co_return refreshed;
}

}  // namespace state
