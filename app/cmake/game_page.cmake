# The game page: entering a character into a zone, binding the session to the game object, the
# connection watchdog, leaving, and its helpers that need no page.
virnak_app_library(app_game_page_rules
  SOURCES
    features/game/auto_combat_restore.cpp
    features/game/connection_watchdog.cpp
    features/game/game_page_texts.cpp
    features/game/inventory_resync_debouncer.cpp
    features/game/quick_slot_migration.cpp
  LIBS app_control_records app_l10n base Qt6::Core)

virnak_app_library(app_game_page
  SOURCES
    features/game/game_page.cpp
    features/game/game_page_binding.cpp
    features/game/game_page_bootstrap.cpp
    features/game/game_page_callbacks.cpp
    features/game/game_page_dialogs.cpp
    features/game/game_page_leaving.cpp
    features/game/game_page_narration.cpp
    features/game/game_page_sheets.cpp
    features/game/game_page_watchdog.cpp
    features/game/game_page_wiring.cpp
    features/game/game_screens.cpp
    features/game/welcome_tuning.cpp
  LIBS app_game_page_rules app_character_rules app_companion_game app_gameserver app_world app_game_loop app_zone app_social_state app_social_providers app_accounts
       app_group_chat_entry app_entry app_game_overlays app_hud app_control_menu app_settings_sheets app_map app_sheets app_town_sheets app_onboarding app_leaderboard app_root app_version_screens game2d_view ui base QCoro6::Core Qt6::Widgets)
