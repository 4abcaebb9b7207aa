#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace nakama {

/// The gRPC status codes, by their numbers on the wire.
enum class StatusCode {
    ok = 0,
    cancelled = 1,
    unknown = 2,
    invalidArgument = 3,
    deadlineExceeded = 4,
    notFound = 5,
    alreadyExists = 6,
    permissionDenied = 7,
    resourceExhausted = 8,
    failedPrecondition = 9,
    aborted = 10,
    outOfRange = 11,
    unimplemented = 12,
    internal = 13,
    unavailable = 14,
    dataLoss = 15,
    unauthenticated = 16,
};

/// "DEADLINE_EXCEEDED" and so on; "UNKNOWN" for a number outside the table.
QString statusName(StatusCode code);

/// Why a call or the reading of its reply failed. A call failure carries the gRPC status; a reply
/// this client could not read carries none.
struct Failure {
    std::optional<StatusCode> status;
    QString message;
    /// The server answered the request with a refusal, and `message` is the server's own words.
    bool refused = false;

    static Failure call(StatusCode code, QString message) { return {code, std::move(message)}; }
    static Failure malformed(QString message) { return {std::nullopt, std::move(message)}; }
    static Failure refusal(StatusCode code, QString message) { return {code, std::move(message), true}; }

    bool is(StatusCode code) const { return status == code; }
    /// For log lines: "UNAVAILABLE: failed to connect", or the bare message of a reading failure.
    QString text() const;
    /// For the player: the server's own words for a refusal, else `text()`.
    QString shownText() const { return refused ? message : text(); }
};

/// A value, or the failure that prevented it.
template <typename T>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}        // NOLINT
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    /// Only when ok().
    const T& value() const { return std::get<0>(state_); }
    T& value() { return std::get<0>(state_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    /// Only when not ok().
    const Failure& failure() const { return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

/// The result of a call that returns nothing.
struct Done {};

}  // namespace nakama
