#pragma once

#include <QString>
#include <utility>
#include <variant>

namespace identity {

/// A refusal or failure of the identity service, with the error code the sign-in texts read
/// ("wrong-password", "email-already-in-use", "network-request-failed", ...) and a message for
/// diagnostics. Neither ever holds a token, a password, an API key or a URL.
struct IdentityError {
    QString code;
    QString message;

    bool operator==(const IdentityError&) const = default;
};

// Codes raised by the client itself rather than by the service.
inline constexpr const char* kNoCurrentUser = "no-current-user";
inline constexpr const char* kNetworkRequestFailed = "network-request-failed";
inline constexpr const char* kInternalError = "internal-error";
inline constexpr const char* kUserMismatch = "user-mismatch";
/// The operation was overtaken by a sign-out or a newer sign-in; its result was dropped.
inline constexpr const char* kOperationSuperseded = "operation-superseded";

/// The error code for a message of the service's REST API, such as "EMAIL_NOT_FOUND" or
/// "WEAK_PASSWORD : Password should be at least 6 characters". Unknown messages give "internal-error".
QString errorCodeForServerMessage(const QString& serverMessage);

/// A value or an identity error.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    Result(IdentityError error) : data_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(data_); }
    T& value() { return std::get<0>(data_); }
    const IdentityError& error() const { return std::get<1>(data_); }

private:
    std::variant<T, IdentityError> data_;
};

/// The result of an operation that yields nothing but success.
using Completion = Result<std::monostate>;

inline Completion done() {
    return Completion(std::monostate{});
}

}  // namespace identity
