# Start-up, launch arguments, providers, the router and the root shell.
virnak_app_library(app_root
  SOURCES shell/app_services.cpp shell/background_start.cpp sign_in_reaction.cpp services/notification_router.cpp shell/companion_services.cpp shell/listening_mute.cpp state/launch_args.cpp state/providers.cpp router.cpp shell/navigation.cpp shell/sound_navigator_observer.cpp start_up.cpp
          state/version_gate_provider.cpp net/connectivity_provider.cpp state/zone_session_provider.cpp shell/virnak_app.cpp
  LIBS app_character_screens app_entry app_shell_kit app_version_screens app_gameserver_providers app_gameserver app_accounts app_zone app_identity app_l10n app_core app_audio app_world
       app_game_settings app_platform_channels app_companion_game app_hud game2d_view ui virnak_engine Qt6::Widgets)
