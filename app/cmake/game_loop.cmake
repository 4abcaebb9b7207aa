# The game world's rules that need no world: the low-spec switch, frame-timing windows, the zone
# under the player, and the player's input cadence, stuck recovery, auto-hunt and automatic potions.
virnak_app_library(app_game_loop
  SOURCES
    world/loop/auto_potion_tick.cpp
    world/loop/frame_timings.cpp
    world/loop/low_spec_controller.cpp
    world/loop/magnetic_hunt.cpp
    world/loop/move_input_sender.cpp
    world/loop/stuck_recovery.cpp
    world/loop/zone_tracker.cpp
  LIBS app_voice_intents app_nav game2d base Qt6::Core Qt6::Gui)
