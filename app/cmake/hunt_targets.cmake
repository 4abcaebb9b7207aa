# The hunting ground a spoken hunt request walks to: the level recommendation, the sub-zones' monster
# rosters, and the choice over the landmarks and the points of interest.
virnak_app_library(app_hunt_targets
  SOURCES
    world/hunt_target.cpp
  LIBS app_voice_intents app_nav Qt6::Core)
