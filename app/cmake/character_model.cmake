# The character record of the roster, the form and the enter ticket, with its JSON form.
virnak_app_library(app_character_model
  SOURCES game_data/character.cpp
  LIBS base Qt6::Core)
