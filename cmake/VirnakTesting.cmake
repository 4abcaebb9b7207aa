find_package(GTest REQUIRED)

# virnak_add_gtest(NAME <group> LABELS <label...> SOURCES <src...> [LIBS <target...>] [ENV <VAR=value...>]
#                  [GUI] [TIMEOUT <s>])
# Adds one group of GoogleTest cases and registers each of its suites with CTest under the given labels.
# The group is an object library named <group>, so target_sources, target_compile_definitions,
# target_include_directories and add_dependencies on it work as on a program of its own. Once the
# folder's CMakeLists.txt is read, the folder's groups that compile with the same definitions and options
# link into one test program (<folder>_test_suite, then _2, _3 ...), so that the linker makes a few
# programs instead of one per group, and no inline function of a shared fixture header differs between
# the groups of one program.
# A program runs one group at a time, chosen by VIRNAK_TEST_GROUP: only that group's cases (those defined
# in its sources), with its environment, inside a QApplication for a GUI group (offscreen platform) or a
# QCoreApplication otherwise. An ENV entry ASAN_OPTIONS=... becomes the group's sanitizer defaults (as a
# program's __asan_default_options would) and is not passed on to the processes the tests start.
# build/<preset>/tests/<folder>/<group> is a small script that runs the program for its group, so
# `<group> --gtest_filter=Suite.Case` still runs one case; a program run without VIRNAK_TEST_GROUP runs
# every group in turn.
# Cases are discovered when ctest runs, so building never has to execute the tests. CTest runs each
# GoogleTest suite as one test (named for the suite, `ctest -R Suite`), its cases in one process.
# True in `out` when `source` (or a header of the tests that it includes) includes the test display's
# header: such a file registers itself by the name of its translation unit (__BASE_FILE__).
function(virnak_test_uses_display source out)
  set(${out} FALSE PARENT_SCOPE)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
  if(NOT EXISTS ${path})
    return()
  endif()
  file(STRINGS ${path} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
    if(name STREQUAL "support/test_display.h")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    cmake_path(GET path PARENT_PATH folder)
    foreach(base IN ITEMS ${folder} ${CMAKE_SOURCE_DIR}/tests)
      if(EXISTS ${base}/${name})
        file(STRINGS ${base}/${name} nested REGEX "^#include \"support/test_display\\.h\"")
        if(nested)
          set(${out} TRUE PARENT_SCOPE)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

function(virnak_add_gtest)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "LABELS;SOURCES;LIBS;ENV" ${ARGN})
  add_library(${T_NAME} OBJECT ${T_SOURCES})
  # A file whose cases draw on the test display is found by its own name, so it stays out of the unity
  # batches, whose translation units are named for the batch.
  set(on_display FALSE)
  foreach(source IN LISTS T_SOURCES)
    virnak_test_uses_display(${source} uses_display)
    if(uses_display)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      set(on_display TRUE)
    endif()
  endforeach()
  virnak_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PUBLIC ${T_LIBS} virnak_test_main GTest::gtest GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_target_properties(${T_NAME} PROPERTIES
    VIRNAK_TEST_GUI "${T_GUI}" VIRNAK_TEST_ENV "${T_ENV}" VIRNAK_TEST_TIMEOUT "${T_TIMEOUT}"
    VIRNAK_TEST_LABELS "${T_LABELS}" VIRNAK_TEST_ON_DISPLAY "${on_display}")
  get_property(groups DIRECTORY PROPERTY VIRNAK_TEST_GROUPS)
  if(NOT groups)
    cmake_language(DEFER CALL virnak_link_test_programs)
  endif()
  set_property(DIRECTORY APPEND PROPERTY VIRNAK_TEST_GROUPS ${T_NAME})
endfunction()

# `text` as a C string literal.
function(virnak_test_c_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Makes the folder's test programs from its groups.
function(virnak_link_test_programs)
  get_property(groups DIRECTORY PROPERTY VIRNAK_TEST_GROUPS)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(keys "")
  foreach(group IN LISTS groups)
    get_target_property(definitions ${group} COMPILE_DEFINITIONS)
    get_target_property(options ${group} COMPILE_OPTIONS)
    string(MD5 key "${definitions}|${options}")
    list(FIND keys ${key} index)
    if(index EQUAL -1)
      list(LENGTH keys index)
      list(APPEND keys ${key})
    endif()
    list(APPEND program_${index} ${group})
  endforeach()
  list(LENGTH keys count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    if(index EQUAL 0)
      set(program ${folder}_test_suite)
    else()
      math(EXPR number "${index} + 1")
      set(program ${folder}_test_suite_${number})
    endif()
    virnak_link_test_program(${program} ${program_${index}})
  endforeach()
endfunction()

function(virnak_link_test_program program)
  set(groups ${ARGN})
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${program}_groups.cpp)
  add_executable(${program} ${table})
  # The table includes no library header.
  set_target_properties(${program} PROPERTIES VIRNAK_NO_PCH ON)
  virnak_warnings(${program})
  target_link_libraries(${program} PRIVATE virnak_test_main)

  set(code "")
  set(entries "")
  set(claimed "")
  set(index 0)
  foreach(group IN LISTS groups)
    target_link_libraries(${program} PRIVATE ${group})
    get_target_property(gui ${group} VIRNAK_TEST_GUI)
    get_target_property(environment ${group} VIRNAK_TEST_ENV)
    get_target_property(timeout ${group} VIRNAK_TEST_TIMEOUT)
    get_target_property(labels ${group} VIRNAK_TEST_LABELS)
    get_target_property(on_display ${group} VIRNAK_TEST_ON_DISPLAY)
    get_target_property(sources ${group} SOURCES)
    get_target_property(source_dir ${group} SOURCE_DIR)

    # A source two groups of one program share (a fixture) is compiled once, in the first.
    set(kept "")
    string(APPEND code "const char* const kEnvironment${index}[] = {\n")
    foreach(entry IN LISTS environment)
      virnak_test_c_string("${entry}" entry)
      string(APPEND code "    ${entry},\n")
    endforeach()
    string(APPEND code "    nullptr};\nconst char* const kSources${index}[] = {\n")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      if(path IN_LIST claimed)
        continue()
      endif()
      list(APPEND claimed ${path})
      list(APPEND kept ${source})
      file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
      virnak_test_c_string("${path}" path)
      string(APPEND code "    ${path},\n")
    endforeach()
    string(APPEND code "    nullptr};\n")
    set_property(TARGET ${group} PROPERTY SOURCES ${kept})
    if(gui)
      set(gui true)
    else()
      set(gui false)
    endif()
    string(APPEND entries "    {\"${group}\", ${gui}, kEnvironment${index}, kSources${index}},\n")
    math(EXPR index "${index} + 1")

    # Each suite of the group is one CTest test, registered when ctest runs: ctest lists the group's
    # cases with the program and runs a suite's cases in one process.
    # The leak checker of this toolchain's sanitizer runtime mistakes a dynamically loaded library's
    # thread-local block that malloc placed 16 bytes into a page for a block with a glibc header, reads
    # a garbage range from it and dies at exit ("Tracer caught signal 11"). Not tracking
    # __tls_get_addr keeps those blocks found through glibc's own table, so no leak goes unseen; the
    # registration passes ASAN_OPTIONS=intercept_tls_get_addr=0 to every suite.
    # Windows shown on the test display overlap there (it has no window manager), and a test that reads
    # the screen back would read another test's window: the suites of a group on the display hold the
    # display's lock, so they run one at a time.
    if(on_display)
      set(lock test_display)
    else()
      set(lock "")
    endif()
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${group}_suites_include.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
"include([==[${CMAKE_SOURCE_DIR}/cmake/VirnakGtestSuites.cmake]==])
virnak_gtest_suites(
  PROGRAM [==[$<TARGET_FILE:${program}>]==]
  GROUP ${group}
  WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
  TIMEOUT ${timeout}
  LABELS [==[${labels}]==]
  RESOURCE_LOCK [==[${lock}]==]
  LIST_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${group}_suites.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})

    # The group's own command, for running it by hand.
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${group}
      CONTENT "#!/bin/sh\n# Generated: runs the test group ${group}.\nVIRNAK_TEST_GROUP=${group} exec \"$<TARGET_FILE:${program}>\" \"$@\"\n"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()

  file(CONFIGURE OUTPUT ${table} CONTENT
"// Generated: the test groups of this program.
#include \"support/test_groups.h\"

namespace {
@code@}  // namespace

extern const VirnakTestGroup kVirnakTestGroups[] = {
@entries@    {nullptr, false, nullptr, nullptr}};
" @ONLY)
endfunction()
