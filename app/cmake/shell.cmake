# The shell's own kit: interface sounds, the tap effect, the global tap sound and placeholder pages.
virnak_app_library(app_shell_kit
  SOURCES
    ui/global_tap_sound.cpp
    ui/placeholder_page.cpp
    ui/tap_effect.cpp
    ui/ui_feedback.cpp
  LIBS app_audio ui Qt6::Widgets)

# The version gate's screens and the staging notices.
virnak_app_library(app_version_screens
  SOURCES
    features/version/recommend_update_banner.cpp
    features/version/staging_notices.cpp
    features/version/update_required_page.cpp
    features/version/version_gate_overlay.cpp
  LIBS app_gameserver_replies app_core app_l10n ui Qt6::Widgets)
