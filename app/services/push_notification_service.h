#pragma once

#include <QCoro/QCoroTask>

#include "nakama/nakama_client.h"

namespace core {

/// Push notifications. This platform has no push-messaging facility, so every operation does nothing
/// and completes at once; a platform that has one fills these in.
class PushNotificationService {
public:
    static PushNotificationService& instance() {
        static PushNotificationService service;
        return service;
    }

    QCoro::Task<> initialize() { co_return; }
    QCoro::Task<> registerAfterLogin(nakama::NakamaClient&, nakama::Session) { co_return; }
    QCoro::Task<> unregister(nakama::NakamaClient&, nakama::Session) { co_return; }
    /// The handler of messages that arrive while the application is in the background.
    static QCoro::Task<> backgroundHandler() { co_return; }
};

/// Analytics. Nothing is collected on this platform.
class AnalyticsService {
public:
    static AnalyticsService& instance() {
        static AnalyticsService service;
        return service;
    }
    void init() {}
};

}  // namespace core
