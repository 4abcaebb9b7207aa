#pragma once

#include <QCoro/QCoroTask>

#include "engine/binary_messenger.h"
#include "net/deployment_settings.h"
#include "services/firebase_auth_service.h"

namespace core {

/// Start-up's set-up of the identity service with the deployment's configuration: the core
/// plug-in creates the client on the identity endpoint and API key and takes up the user kept by
/// the last run, then `service` takes up the authentication plug-in on `messenger`. On failure it
/// logs "Firebase 초기화 실패 — ..." and returns; the service then stays not initialised and every
/// sign-in attempt fails with that. Never fails outward. `messenger` must outlive `service`.
QCoro::Task<> initializeFirebase(DeploymentSettings settings, engine::BinaryMessenger& messenger,
                                 FirebaseAuthService& service = FirebaseAuthService::instance());

/// Start-up's set-up when the identity service must not be reached (the deployment failed its
/// check): logs "Firebase 초기화 실패 — ..." with `reason`; the service stays not initialised.
void refuseFirebase(const QString& reason, FirebaseAuthService& service = FirebaseAuthService::instance());

}  // namespace core
