# Social: the party controller with the one realtime socket, the group chat rooms and their records.
virnak_app_library(app_social_state
  SOURCES
    state/chat_payload.cpp
    state/chat_state.cpp
    state/chat_controller.cpp
    state/party_controller.cpp
    state/party_id.cpp
  LIBS nakama nakama_realtime base QCoro6::Core Qt6::Core)

# The run's party and chat controllers, on the account controller and the deployment's realtime socket.
virnak_app_library(app_social_providers
  SOURCES state/social_providers.cpp
  LIBS app_social_state app_accounts app_gameserver_providers app_core ui Qt6::Network)
