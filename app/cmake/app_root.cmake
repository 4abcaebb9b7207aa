# Start-up, launch arguments, providers, the router and the root shell.
virnak_app_library(app_root
  SOURCES app_services.cpp background_start.cpp sign_in_reaction.cpp services/notification_router.cpp companion_services.cpp listening_mute.cpp launch_args.cpp providers.cpp router.cpp sound_navigator_observer.cpp start_up.cpp
          features/version/version_gate_provider.cpp net/connectivity_provider.cpp state/zone_session_provider.cpp virnak_app.cpp
  LIBS app_character_screens app_entry app_shell_kit app_version_screens app_gameserver_providers app_gameserver app_accounts app_zone app_identity app_l10n app_core app_audio app_world
       app_game_settings app_platform_channels app_companion_game app_hud game2d_view ui virnak_engine Qt6::Widgets)
