# The HUD sheets opened during play over the game object: the gear sheet, the supply crate dialog, the
# trade overlay, the level-up stat choice and the expedition report.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
virnak_app_library(app_sheets
  SOURCES
    features/game/sheets/stat_allocation.cpp
    features/game/sheets/lv_up_stat_choice.cpp
    features/game/sheets/trade_rows.cpp
    features/game/sheets/scroll_place.cpp
    features/game/sheets/trade_overlay.cpp
    features/game/sheets/supply_crate_attempt.cpp
    features/game/sheets/supply_crate_dialog.cpp
    features/game/sheets/gear_set_cards.cpp
    features/game/sheets/gear_mannequin.cpp
    features/game/sheets/extent_grid_layout.cpp
    features/game/sheets/tab_cross_fade.cpp
    features/game/sheets/gear_sheet.cpp
    features/game/sheets/expedition_report_sheet.cpp
  LIBS app_sheet_kit app_gameserver_replies app_nav app_world app_game_loop app_catalogs app_core app_zone app_l10n ui
       Qt6::Widgets QCoro6::Core)

# Pieces shared by the reference sheets: fonts, labels, icon buttons and the progress indicator.
virnak_app_library(app_sheet_kit
  SOURCES features/game/sheets/sheet_kit.cpp
  LIBS app_l10n ui Qt6::Widgets)

# The leaderboard sheet over the game server's leaderboard functions; it never touches the game.
virnak_app_library(app_leaderboard
  SOURCES
    features/game/sheets/leaderboard_requests.cpp
    features/game/sheets/leaderboard_views.cpp
    features/game/sheets/leaderboard_sheet.cpp
  LIBS app_sheet_kit app_gameserver_replies app_voice_intents app_l10n nakama ui base Qt6::Widgets QCoro6::Core)

# The new-player onboarding card with its topic sheets, and the guide and rules sheets that share
# its four-language texts.
virnak_app_library(app_onboarding
  SOURCES
    features/game/sheets/lang_pick.cpp
    features/game/sheets/guide_topics.cpp
    features/game/sheets/rule_topics.cpp
    features/game/sheets/guide_sheet.cpp
    features/game/sheets/onboarding_texts.cpp
    features/game/sheets/onboarding_parts.cpp
    features/game/sheets/onboarding_topic_sheet.cpp
    features/game/sheets/new_pc_onboarding.cpp
  LIBS app_sheet_kit app_world app_control_records app_l10n storage ui base Qt6::Widgets QCoro6::Core)
