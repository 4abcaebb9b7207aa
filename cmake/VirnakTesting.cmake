include(GoogleTest)
find_package(GTest REQUIRED)

# virnak_add_gtest(NAME <group> LABELS <label...> SOURCES <src...> [LIBS <target...>] [ENV <VAR=value...>]
#                  [GUI] [TIMEOUT <s>])
# Adds one group of GoogleTest cases and registers each case with CTest under the given labels.
# All groups of a folder link into one test program (<folder>_test_suite), which the linker builds once;
# the group itself is an object library named <group>, so target_compile_definitions,
# target_include_directories and add_dependencies on it work as on a program of its own.
# The program runs one group at a time, chosen by VIRNAK_TEST_GROUP: only that group's cases (those
# defined in its sources), with its environment, inside a QApplication for a GUI group (offscreen
# platform) or a QCoreApplication otherwise. build/<preset>/tests/<folder>/<group> is a small script that
# runs the program for its group, so `<group> --gtest_filter=Suite.Case` still runs one case; the program
# without VIRNAK_TEST_GROUP runs every group in turn.
# Cases are discovered when ctest runs, so building never has to execute the tests.
function(virnak_add_gtest)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "LABELS;SOURCES;LIBS;ENV" ${ARGN})
  virnak_test_program(program)

  add_library(${T_NAME} OBJECT ${T_SOURCES})
  virnak_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PUBLIC ${T_LIBS} virnak_test_main GTest::gtest GTest::gmock)
  target_link_libraries(${program} PRIVATE ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()

  # The group's entry in the program's table: its name, kind, environment and sources. The
  # variables are compiled into the program, so they hold both when ctest lists the cases and when it
  # runs them.
  get_property(index TARGET ${program} PROPERTY VIRNAK_TEST_GROUP_COUNT)
  set(code "")
  string(APPEND code "const char* const kEnvironment${index}[] = {\n")
  foreach(entry IN LISTS T_ENV)
    virnak_test_c_string("${entry}" entry)
    string(APPEND code "    ${entry},\n")
  endforeach()
  string(APPEND code "    nullptr};\nconst char* const kSources${index}[] = {\n")
  foreach(source IN LISTS T_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE source)
    file(RELATIVE_PATH source ${CMAKE_SOURCE_DIR} ${source})
    virnak_test_c_string("${source}" source)
    string(APPEND code "    ${source},\n")
  endforeach()
  string(APPEND code "    nullptr};\n")
  if(T_GUI)
    set(gui true)
  else()
    set(gui false)
  endif()
  set_property(TARGET ${program} APPEND_STRING PROPERTY VIRNAK_TEST_GROUP_CODE "${code}")
  set_property(TARGET ${program} APPEND_STRING PROPERTY VIRNAK_TEST_GROUP_ENTRIES
    "    {\"${T_NAME}\", ${gui}, kEnvironment${index}, kSources${index}},\n")
  math(EXPR index "${index} + 1")
  set_property(TARGET ${program} PROPERTY VIRNAK_TEST_GROUP_COUNT ${index})

  # Discovery runs the program for this group only: the discovery module runs the listing and each
  # case through the target's emulator, which here is `env` naming the group.
  set_property(TARGET ${program} PROPERTY CROSSCOMPILING_EMULATOR env VIRNAK_TEST_GROUP=${T_NAME})
  gtest_discover_tests(${program}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${T_NAME}_TESTS
    PROPERTIES TIMEOUT ${T_TIMEOUT})
  set_property(TARGET ${program} PROPERTY CROSSCOMPILING_EMULATOR)
  # Labels are set by a script that runs after discovery: a list of several labels would not
  # survive being passed through the discovery's property list.
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake)
  file(CONFIGURE OUTPUT ${labels_file} CONTENT
    "if(${T_NAME}_TESTS)\n  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n"
    @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})

  # The group's own command, for running it by hand.
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}
    CONTENT "#!/bin/sh\n# Generated: runs the test group ${T_NAME}.\nVIRNAK_TEST_GROUP=${T_NAME} exec \"$<TARGET_FILE:${program}>\" \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

# `text` as a C string literal.
function(virnak_test_c_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The test program of the current folder, made on first use; its table of groups is written once the
# folder's CMakeLists.txt has been read.
function(virnak_test_program out)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(program ${folder}_test_suite)
  if(NOT TARGET ${program})
    set(table ${CMAKE_CURRENT_BINARY_DIR}/${program}_groups.cpp)
    if(NOT EXISTS ${table})
      file(WRITE ${table} "")
    endif()
    add_executable(${program} ${table})
    virnak_warnings(${program})
    target_link_libraries(${program} PRIVATE virnak_test_main)
    set_property(TARGET ${program} PROPERTY VIRNAK_TEST_GROUP_COUNT 0)
    # A deferred call's arguments are read when it runs: they are written out here.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL virnak_write_test_groups [[${program}]] [[${table}]])")
  endif()
  set(${out} ${program} PARENT_SCOPE)
endfunction()

function(virnak_write_test_groups program table)
  get_property(code TARGET ${program} PROPERTY VIRNAK_TEST_GROUP_CODE)
  get_property(entries TARGET ${program} PROPERTY VIRNAK_TEST_GROUP_ENTRIES)
  file(CONFIGURE OUTPUT ${table} CONTENT
"// Generated: the test groups of this program.
#include \"support/test_groups.h\"

namespace {
@code@}  // namespace

extern const VirnakTestGroup kVirnakTestGroups[] = {
@entries@    {nullptr, false, nullptr, nullptr}};
" @ONLY)
endfunction()
