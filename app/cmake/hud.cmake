# The HUD over the game view: the design kit, game panels, the overlay frame with its top bar,
# messages, toasts and banner, the party panel and menu, the request cards, the control pad with
# joystick and skill buttons, and the potion bar.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
# The design kit's round buttons, which the group chat's HUD button is made of too: style, motion
# policy, glyphs, the button face and the icon button.
virnak_app_library(app_hud_kit
  SOURCES
    features/game/hud/design/hud_style.cpp
    features/game/hud/design/hud_motion.cpp
    features/game/hud/design/hud_glyphs.cpp
    features/game/hud/design/hud_button_chrome.cpp
    features/game/hud/design/hud_icon_button.cpp
  LIBS app_shell_kit ui Qt6::Widgets)

virnak_app_library(app_hud
  SOURCES
    features/game/hud/design/hud_progress_bar.cpp
    features/game/hud/design/hud_status_chip.cpp
    features/game/hud/design/hud_surface.cpp
    features/game/hud/design/item_icon.cpp
    features/game/hud/design/game_panel.cpp
    features/game/hud/design/game_panel_shadow.cpp
    features/game/hud/control_action.cpp
    features/game/hud/control_pad_geometry.cpp
    features/game/hud/stat_line.cpp
    features/game/hud/stat_bar.cpp
    features/game/hud/party_buff_chip.cpp
    features/game/hud/control_joystick.cpp
    features/game/hud/skill_pad_button.cpp
    features/game/hud/game_control_pad.cpp
    features/game/hud/potion_quick_bar.cpp
    features/game/hud/player_block.cpp
    features/game/hud/top_bar.cpp
    features/game/hud/reward_toast_layer.cpp
    features/game/hud/hud_messages.cpp
    features/game/hud/coach_mark.cpp
    features/game/hud/party_texts.cpp
    features/game/hud/party_widgets.cpp
    features/game/hud/party_panel.cpp
    features/game/hud/roam_range_slider.cpp
    features/game/hud/party_menu.cpp
    features/game/hud/party_hud_slot.cpp
    features/game/hud/request_cards.cpp
    features/game/hud/selected_player_bar.cpp
    features/game/hud/game_hud_overlay.cpp
    features/game/hud/sheet_parts.cpp
    features/game/hud/potion_sheets.cpp
    features/game/hud/auto_attack_settings_sheet.cpp
    features/game/hud/destination_sheet.cpp
    features/game/hud/voice_closable.cpp
  LIBS app_hud_kit app_sheet_kit app_world app_game_loop app_catalogs app_control_records app_shell_kit app_nav app_core app_l10n ui
       QCoro6::Core Qt6::Widgets)
# The dimmed-control wrapper has a meta-object of its own (its accessibility interface is found by class).
set_target_properties(app_hud PROPERTIES AUTOMOC ON)
