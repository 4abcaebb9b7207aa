/*
 * Turns status codes and failures into text, for log lines among others.
 */
#include "nakama/failure.h"

#include <array>

namespace nakama {

QString statusName(StatusCode code) {
    static constexpr std::array<const char*, 17> kNames = {
        "OK",        "CANCELLED",         "UNKNOWN",   "INVALID_ARGUMENT",  "DEADLINE_EXCEEDED", "NOT_FOUND",
        "ALREADY_EXISTS", "PERMISSION_DENIED", "RESOURCE_EXHAUSTED", "FAILED_PRECONDITION", "ABORTED",
        "OUT_OF_RANGE", "UNIMPLEMENTED", "INTERNAL", "UNAVAILABLE", "DATA_LOSS", "UNAUTHENTICATED"};
    // A negative number wraps to a huge index, so one bound check covers both ends: -1 and 17 both
    // give "UNKNOWN".
    const auto index = static_cast<std::size_t>(code);
    return QString::fromLatin1(index < kNames.size() ? kNames[index] : "UNKNOWN");
}

QString Failure::text() const {
    if (!status) return message;
    return statusName(*status) + QStringLiteral(": ") + message;
}

}  // namespace nakama
