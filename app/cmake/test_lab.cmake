# The developer test lab: its screen, the scenario pages and their scripts.
virnak_app_library(app_test_lab
  SOURCES
    features/test_lab/test_lab_page.cpp
    features/test_lab/test_lab_wiring.cpp
    features/test_lab/test_scenario_page.cpp
    features/test_lab/scenarios/scenario_pages.cpp
  LIBS app_world app_game_loop app_zone app_gameserver app_accounts app_root game2d_view ui base QCoro6::Core Qt6::Widgets)
