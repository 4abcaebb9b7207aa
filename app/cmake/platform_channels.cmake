# The application's side of the plug-ins' channels.
virnak_app_library(app_platform_channels
  SOURCES
    net/channel_network_state_service.cpp
    services/url_launcher.cpp
  LIBS app_core virnak_engine base QCoro6::Core)
