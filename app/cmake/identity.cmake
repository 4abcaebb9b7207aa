# The identity service for the application: its start-up set-up with the deployment's settings,
# the wrapper the account controller and the screens use, and the process's secure storage, all
# reached through the plug-ins' channels.
virnak_app_library(app_identity
  SOURCES
    services/channel_key_value_store.cpp
    services/firebase_auth_service.cpp
    services/firebase_core.cpp
    services/secure_store.cpp
  LIBS app_core identity virnak_engine base storage QCoro6::Core)
