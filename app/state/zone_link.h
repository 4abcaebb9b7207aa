#pragma once

#include <QCoro/QCoroTask>
#include <functional>

namespace app {

/// What the shell needs of the zone session: whether a zone client exists now, and how to disconnect
/// it (with its farewell) before the application closes.
struct ZoneLink {
    std::function<bool()> isLive = [] { return false; };
    std::function<QCoro::Task<>()> disconnect;
};

}  // namespace app
