#pragma once

#include <QCoro/QCoroTask>

#include "base/clock.h"
#include "net/deployment_settings.h"
#include "services/firebase_auth_service.h"
#include "storage/key_value_store.h"

namespace core {

/// Start-up's set-up of the identity service with the deployment's configuration: the client on
/// the identity endpoint and API key, and the user kept by the last run taken up from `store`.
/// On failure it logs "Firebase 초기화 실패 — ..." and returns; the service then stays not
/// initialised and every sign-in attempt fails with that. Never fails outward.
QCoro::Task<> initializeFirebase(DeploymentSettings settings, storage::KeyValueStore& store,
                                 const base::Clock& clock,
                                 FirebaseAuthService& service = FirebaseAuthService::instance());

}  // namespace core
