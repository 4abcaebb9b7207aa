virnak_app_library(app_l10n
  SOURCES
    l10n/app_localizations.cpp
    l10n/display_locale.cpp
    l10n/localized_text.cpp
  LIBS Qt6::Core)
