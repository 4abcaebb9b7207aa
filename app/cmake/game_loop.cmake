# The game world's rules that need no world: the low-spec switch, frame-timing windows, the zone
# under the player, and the player's input cadence, stuck recovery, auto-hunt and automatic potions.
virnak_app_library(app_game_loop
  SOURCES
    features/game/loop/auto_potion_tick.cpp
    features/game/loop/frame_timings.cpp
    features/game/loop/low_spec_controller.cpp
    features/game/loop/magnetic_hunt.cpp
    features/game/loop/move_input_sender.cpp
    features/game/loop/stuck_recovery.cpp
    features/game/loop/zone_tracker.cpp
  LIBS app_voice_intents app_nav game2d base Qt6::Core Qt6::Gui)
