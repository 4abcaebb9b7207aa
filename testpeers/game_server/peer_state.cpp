/*
 * Keeps accounts, characters and stored objects in in-memory maps. Accounts are keyed by custom id
 * but characters by user id, so work that starts from a user id scans the accounts first. The
 * naming methods tie the two maps together: a character's name can become its account's user name,
 * and the checks for taken names ignore letter case.
 */
#include "game_server/peer_state.h"

#include <QString>

#include "game_server/peer_tokens.h"

namespace game_server_peer {

// `created` is written on every path, so it must not be null. The returned pointer stays valid
// while other accounts come and go, as std::map does not move its elements, and ends with
// removeAccount.
const PeerAccount* PeerState::account(const std::string& customId, bool create, bool* created) {
    *created = false;
    auto it = accountsByCustomId_.find(customId);
    if (it != accountsByCustomId_.end()) return &it->second;
    if (!create) return nullptr;
    PeerAccount account;
    account.userId = randomHex(16);
    account.username = "user_" + randomHex(5);
    account.customId = customId;
    *created = true;
    return &accountsByCustomId_.emplace(customId, account).first->second;
}

PeerAccount* PeerState::accountByUserId(const std::string& userId) {
    for (auto& [customId, account] : accountsByCustomId_) {
        if (account.userId == userId) return &account;
    }
    return nullptr;
}

// `userId` is read again after the account is erased, so it must not refer to the string inside
// that account.
bool PeerState::removeAccount(const std::string& userId) {
    for (auto it = accountsByCustomId_.begin(); it != accountsByCustomId_.end(); ++it) {
        if (it->second.userId != userId) continue;
        accountsByCustomId_.erase(it);
        characters_.erase(userId);
        return true;
    }
    return false;
}

// A first write creates the entry through operator[], so `writes` goes from 0 to 1. Each write
// draws a new version, even when the content is the same.
void PeerState::putObject(const StoredObject& object) {
    PeerObject& stored = objects_[{object.collection, object.key, object.userId}];
    stored.object = object;
    stored.version = randomHex(8);
    ++stored.writes;
}

const PeerObject* PeerState::object(const ObjectKey& key) const {
    const auto it = objects_.find(key);
    return it == objects_.end() ? nullptr : &it->second;
}

// `exceptId` is a character id, not a user id: a character may keep its own name or change only
// its letter case.
bool PeerState::nameTaken(const std::string& name, const std::string& exceptId) const {
    const QString wanted = QString::fromStdString(name);
    for (const auto& [userId, list] : characters_) {
        for (const PeerCharacter& character : list) {
            if (character.id != exceptId &&
                QString::fromStdString(character.name).compare(wanted, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
    }
    return false;
}

namespace {

bool sameName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool PeerState::usernameTaken(const std::string& name, const std::string& exceptUserId) const {
    for (const auto& [customId, other] : accountsByCustomId_)
        if (other.userId != exceptUserId && sameName(other.username, name)) return true;
    for (const auto& [userId, list] : characters_) {
        if (userId == exceptUserId) continue;
        for (const PeerCharacter& character : list)
            if (sameName(character.name, name)) return true;
    }
    return false;
}

// Does nothing once `usernameChosen` is set, which nameAfterCharacter does on success.
void PeerState::nameAfterFirstCharacter(const std::string& userId) {
    PeerAccount* account = accountByUserId(userId);
    const auto& list = characters_[userId];
    if (account == nullptr || account->usernameChosen || list.empty()) return;
    nameAfterCharacter(userId, list.front().name);
}

void PeerState::nameAfterCharacter(const std::string& userId, const std::string& characterName) {
    PeerAccount* account = accountByUserId(userId);
    if (account == nullptr) return;
    // Only user names of other accounts block the change here; their character names do not,
    // unlike in usernameTaken.
    for (const auto& [customId, other] : accountsByCustomId_)
        if (other.userId != userId && sameName(other.username, characterName)) return;
    account->username = characterName;
    account->usernameChosen = true;
}

}  // namespace game_server_peer
