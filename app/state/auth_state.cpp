/*
 * Compares two account states field by field, errors included.
 */
#include "state/auth_state.h"

namespace state {

namespace {

// Two absent errors are equal and one absent differs from one present, so both are dereferenced
// only when set.
bool sameError(const std::optional<core::AuthError>& a, const std::optional<core::AuthError>& b) {
    if (!a || !b) return !a && !b;
    return a->typeName == b->typeName && a->code == b->code && a->message == b->message && a->text == b->text;
}

}  // namespace

bool AuthState::operator==(const AuthState& other) const {
    return kind == other.kind && session == other.session && sameError(error, other.error) &&
           stackTrace == other.stackTrace;
}

}  // namespace state
