# The account session: the controller that turns the identity-service user into a game-server
# session, its token store and the reader of the signed-in player's account.
virnak_app_library(app_accounts
  SOURCES
    state/account_loader.cpp
    state/account_providers.cpp
    state/auth_providers.cpp
    state/auth_controller.cpp
    state/auth_state.cpp
    state/token_store.cpp
  LIBS app_identity app_core app_root app_gameserver_providers nakama ui base storage QCoro6::Core Qt6::Core)
