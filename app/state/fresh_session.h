#pragma once

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "nakama/session.h"

namespace social {

/// The session now, or, when it has expired, the one a forced refresh puts in place; none while signed
/// out or when the refresh fails. It keeps its own copies of the functions, so the caller may go away
/// while it waits (the caller checks its own lifetime afterwards).
QCoro::Task<std::optional<nakama::Session>> freshSession(
    std::function<std::optional<nakama::Session>()> currentSession, std::function<QCoro::Task<bool>()> refreshNow,
    const base::Clock& clock);

}  // namespace social
