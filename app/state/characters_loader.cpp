/*
 * Lists the characters and, if that fails, refreshes the session and lists once more, giving back
 * the second result whatever it is.
 */
#include "state/characters_loader.h"

namespace state {

namespace {
character::CharacterListResult signedOutListing() { return {}; }
}  // namespace

QCoro::Task<nakama::Result<character::CharacterListResult>> loadCharacters(CharacterRepositoryReader repository,
                                                                           SessionRefresher refreshNow) {
    const auto first = repository();
    if (!first) co_return signedOutListing();
    auto listing = co_await first->list();
    if (listing) co_return listing;
    const nakama::Failure firstFailure = listing.failure();
    if (!(co_await refreshNow())) co_return firstFailure;
    // Read again because the refresh may have put a new repository in place.
    const auto second = repository();
    if (!second) co_return firstFailure;
    co_return co_await second->list();
}

}  // namespace state
