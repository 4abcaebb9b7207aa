include(GoogleTest)
find_package(GTest REQUIRED)

# virnak_add_gtest(NAME <exe> LABELS <label...> SOURCES <src...> [LIBS <target...>] [ENV <VAR=value...>]
#                  [GUI] [TIMEOUT <s>])
# Builds one GoogleTest program and registers each of its cases with CTest under the given labels.
# The program's main creates a QCoreApplication, or a QApplication with GUI (offscreen platform).
# Cases are discovered when ctest runs, so building never has to execute the tests.
function(virnak_add_gtest)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "LABELS;SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  virnak_warnings(${T_NAME})
  if(T_GUI)
    set(main virnak_test_main_gui)
  else()
    set(main virnak_test_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # The listed variables are compiled into the program (the test main sets them before anything
  # runs), so they hold both when ctest lists the cases and when it runs them.
  set(env_entries "")
  foreach(entry IN LISTS T_ENV)
    string(REPLACE "\\" "\\\\" entry "${entry}")
    string(REPLACE "\"" "\\\"" entry "${entry}")
    string(APPEND env_entries "    \"${entry}\",\n")
  endforeach()
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_environment.cpp)
  file(CONFIGURE OUTPUT ${env_file} CONTENT
    "// Generated: environment of this test program.\nextern const char* const kVirnakTestEnvironment[] = {\n${env_entries}    nullptr};\n"
    @ONLY)
  target_sources(${T_NAME} PRIVATE ${env_file})
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${T_NAME}_TESTS
    PROPERTIES TIMEOUT ${T_TIMEOUT})
  # Labels are set by a script that runs after discovery: a list of several labels would not
  # survive being passed through the discovery's property list.
  # The leak checker of this toolchain's sanitizer runtime mistakes a dynamically loaded library's
  # thread-local block that malloc placed 16 bytes into a page for a block with a glibc header, reads
  # a garbage range from it and dies at exit ("Tracer caught signal 11"). Not tracking
  # __tls_get_addr keeps those blocks found through glibc's own table, so no leak goes unseen.
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake)
  file(CONFIGURE OUTPUT ${labels_file} CONTENT
    "if(${T_NAME}_TESTS)\n  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${T_LABELS}\"\n    ENVIRONMENT_MODIFICATION \"ASAN_OPTIONS=path_list_prepend:intercept_tls_get_addr=0\")\nendif()\n"
    @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
