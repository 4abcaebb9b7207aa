# Application core: environment and deployment settings, connectivity, local services,
# authentication error texts and the world's tuning values.
virnak_app_library(app_core
  SOURCES
    core/auth_error_message.cpp
    game_data/world_metrics.cpp
    net/bounded_fetch.cpp
    net/connectivity_controller.cpp
    net/deployment_settings.cpp
    net/web_host_request.cpp
    net/v5_config.cpp
    services/app_paths.cpp
    services/crashlytics_service.cpp
    services/diagnostics_log.cpp
    services/local_prefs.cpp
    services/memory_probe.cpp
    services/preferences_store.cpp
    services/stored_values.cpp
  LIBS app_l10n base storage desktop Qt6::Core Qt6::Network)

# The local stack's deployment settings (test server key, transport security off) only go into the
# builds the tests use; scripts/play writes its own, and a real deployment ships its own
# data/deployment.json.
option(VIRNAK_LOCAL_DEPLOYMENT "Put the local stack's data/deployment.json into the build" OFF)
if(VIRNAK_LOCAL_DEPLOYMENT)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/core/deployment.local.json ${VIRNAK_DATA_DIR}/deployment.json COPYONLY)
endif()
