# Start-up, launch arguments, providers and the root widget.
virnak_app_library(app_root
  SOURCES launch_args.cpp providers.cpp start_up.cpp virnak_app.cpp
  LIBS ui virnak_engine app_identity Qt6::Widgets)
