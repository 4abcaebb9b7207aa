# The tests that run under Wine: one GoogleTest program in test_bin/, beside copies of the
# engine and plug-in libraries, the application library in data/ and the window-manager stand-in.
set(googletest_root /usr/src/googletest/googletest)
add_library(win32_gtest STATIC ${googletest_root}/src/gtest-all.cc ${googletest_root}/src/gtest_main.cc)
target_include_directories(win32_gtest SYSTEM PUBLIC ${googletest_root}/include PRIVATE ${googletest_root})
target_link_options(win32_gtest PUBLIC -static)

add_library(win32_dwm_recorder SHARED tests/dwm_recorder.cpp)
set_target_properties(win32_dwm_recorder PROPERTIES PREFIX "" OUTPUT_NAME dwmapi
                      RUNTIME_OUTPUT_DIRECTORY ${VIRNAK_WIN32_TEST_BIN})
virnak_win32_target(win32_dwm_recorder)
target_link_options(win32_dwm_recorder PRIVATE -Wl,--exclude-libs,ALL)

add_executable(win32_host_tests
  tests/command_line_test.cpp
  tests/host_window_test.cpp
  tests/program_test.cpp
  tests/test_support.cpp
)
target_include_directories(win32_host_tests PRIVATE tests)
target_link_libraries(win32_host_tests PRIVATE host_win32 win32_gtest version)
set_target_properties(win32_host_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VIRNAK_WIN32_TEST_BIN})
add_dependencies(win32_host_tests virnak win32_dwm_recorder)
virnak_win32_target(win32_host_tests)
