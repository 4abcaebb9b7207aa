# The screens before play: the entry backdrop and terminal with its live preview scene, landing,
# log-in, sign-up and terms, the account deletion service and page, the profile page, the guest gate
# and upgrade sheet, the log-out action and the About sheet.
find_package(Qt6 REQUIRED COMPONENTS Network)
virnak_app_library(app_entry
  SOURCES
    features/about/about_sheet.cpp
    features/about/logout.cpp
    features/auth/account_deletion_service.cpp
    features/auth/auth_page.cpp
    features/auth/delete_account_page.cpp
    features/auth/entry_backdrop_layers.cpp
    features/auth/entry_background.cpp
    features/auth/entry_context.cpp
    features/auth/entry_dialogs.cpp
    features/auth/entry_layout.cpp
    features/auth/entry_preview_actor.cpp
    features/auth/entry_preview_asset_lease.cpp
    features/auth/entry_preview_effects.cpp
    features/auth/entry_preview_game.cpp
    features/auth/entry_preview_surface.cpp
    features/auth/entry_terminal.cpp
    features/auth/form_rules.cpp
    features/auth/guest_gate.cpp
    features/auth/landing_page.cpp
    features/auth/login_page.cpp
    features/auth/offline_notice.cpp
    features/auth/profile_page.cpp
    features/auth/signup_page.cpp
    features/auth/soft_ellipse_image.cpp
    features/auth/terms_sheet.cpp
  LIBS app_root app_accounts app_audio app_version_screens app_l10n app_world app_effects game2d nakama ui base QCoro6::Core
       Qt6::Network Qt6::Widgets)

# The character list's and form's rules without widgets: the name rule and failure texts, the preview's
# pose loop and the roster's automatic entry.
virnak_app_library(app_character_rules
  SOURCES
    features/character/character_name_rule.cpp
    features/character/character_preview.cpp
    features/character/roster_rules.cpp
  LIBS app_character_model app_l10n Qt6::Core Qt6::Gui)

# The character list and the character form.
virnak_app_library(app_character_screens
  SOURCES
    features/character/character_base_sprite.cpp
    features/character/character_form_page.cpp
    features/character/character_list_page.cpp
    features/character/cross_fade_box.cpp
    features/character/fade_scale_effect.cpp
    features/character/gender_card.cpp
    features/character/popup_menu.cpp
    features/character/roster_cards.cpp
    features/character/sprite_switcher.cpp
  LIBS app_character_rules app_entry app_root app_accounts app_gameserver app_world app_core game2d ui base QCoro6::Core
       Qt6::Widgets)
