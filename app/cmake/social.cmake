# Chat message contents from outside: decoding and cleaning, without the socket or the game server,
# so the fuzz target links only what it reads.
virnak_app_library(app_chat_payload
  SOURCES state/chat_payload.cpp
  LIBS nakama_core base Qt6::Core)

# Social: the party controller with the one realtime socket, the group chat rooms and their records.
virnak_app_library(app_social_state
  SOURCES
    state/board_records.cpp
    state/board_repository.cpp
    state/chat_lines.cpp
    state/chat_state.cpp
    state/chat_controller.cpp
    state/dm_conversation.cpp
    state/fresh_session.cpp
    state/party_controller.cpp
    state/party_id.cpp
  LIBS app_chat_payload nakama nakama_realtime base QCoro6::Core Qt6::Core)

# The run's party and chat controllers, on the account controller and the deployment's realtime socket.
virnak_app_library(app_social_providers
  SOURCES state/social_providers.cpp
  LIBS app_social_state app_accounts app_gameserver_providers app_root app_core ui Qt6::Network)

# Small widgets the board, direct-message and group chat screens share.
virnak_app_library(app_social_widgets
  SOURCES features/board/social_widgets.cpp
  LIBS Qt6::Widgets)

# The group chat sheet: tabs, room views with their bubbles, the message actions and the dialogs, the
# blocked-users sheet and the chat button of the HUD.
virnak_app_library(app_group_chat
  SOURCES
    features/group_chat/chat_bubble.cpp
    features/group_chat/chat_dialogs.cpp
    features/group_chat/group_chat_button.cpp
    features/group_chat/group_chat_sheet.cpp
    features/group_chat/room_view.cpp
  LIBS app_hud_kit app_social_widgets app_social_state app_l10n ui Qt6::Widgets)

# Direct messages (thread lists and the conversation) and the message board (list, post, write view).
virnak_app_library(app_social_screens
  SOURCES
    features/board/board_post_view.cpp
    features/board/board_sheet.cpp
    features/board/board_write_view.cpp
    features/dm/dm_chat_view.cpp
    features/dm/dm_thread_list.cpp
  LIBS app_social_widgets app_social_state app_l10n ui Qt6::Widgets)

# Opening the sheets and pages from the root shell, on the run's providers.
virnak_app_library(app_group_chat_entry
  SOURCES features/group_chat/group_chat_entry.cpp features/dm/social_entry.cpp
  LIBS app_group_chat app_social_screens app_social_providers app_root)
