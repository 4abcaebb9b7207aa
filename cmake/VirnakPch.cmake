# Precompiled headers for the tests: GoogleTest's, Qt's and the standard headers nearly every test file
# includes are parsed once per kind of target instead of once per file. After the whole tree is
# configured, each C++ target that links GoogleTest gets the precompiled header of a small owner target
# whose flags match its own (a compiler uses a precompiled header only where the position-independence,
# optimisation options and the macros the headers test agree), and reuses it. The libraries compile
# without: their time goes to their own headers, and a shared header of Qt's saved them nothing.
# Targets that set the property VIRNAK_NO_PCH compile without one too.
option(VIRNAK_PCH "Share precompiled headers between the targets" ON)
include(VirnakLinkGraph)

# The levels of headers and the libraries each needs; a target gets the levels of the libraries it links.
set(VIRNAK_PCH_STD_LIBRARIES "")
set(VIRNAK_PCH_CORE_LIBRARIES Qt6::Core QCoro6::Core)
set(VIRNAK_PCH_GUI_LIBRARIES Qt6::Gui)
set(VIRNAK_PCH_WIDGETS_LIBRARIES Qt6::Widgets)
set(VIRNAK_PCH_TEST_LIBRARIES GTest::gtest GTest::gmock)

set(VIRNAK_PCH_STD_HEADERS
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <functional> <limits> <map> <memory>
  <optional> <set> <string> <string_view> <utility> <variant> <vector>)
set(VIRNAK_PCH_CORE_HEADERS
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QHash> <QList> <QObject> <QPointer> <QRegularExpression>
  <QSet> <QString> <QStringList> <QCoro/QCoroTask>)
set(VIRNAK_PCH_GUI_HEADERS <QColor> <QImage> <QPainter> <QPainterPath> <QPointF> <QRectF>)
set(VIRNAK_PCH_WIDGETS_HEADERS <QAbstractButton> <QHBoxLayout> <QLabel> <QScrollArea> <QVBoxLayout> <QWidget>)
set(VIRNAK_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# Every target defined under `dir`, into `out`.
function(virnak_pch_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    virnak_pch_all_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The libraries whose usage requirements reach the compilation of `target` (its direct ones and what
# they pass on, not what they only link), with the compile definitions and options they pass on.
# `out_unknown` is set when one of them is a target this folder cannot see.
function(virnak_pch_closure target out_targets out_definitions out_options out_unknown)
  virnak_link_graph(${target} TARGETS found OTHERS others)
  set(definitions "")
  set(options "")
  set(unknown FALSE)
  foreach(item IN LISTS others)
    # pkg-config's targets belong to the folder that looked them up; their flags are in the cache.
    string(REGEX REPLACE "^PkgConfig::" "" prefix "${item}")
    if(NOT prefix STREQUAL item AND DEFINED CACHE{${prefix}_CFLAGS_OTHER})
      list(APPEND options $CACHE{${prefix}_CFLAGS_OTHER})
    elseif(item MATCHES "::")
      set(unknown TRUE)
    endif()
  endforeach()
  foreach(item IN LISTS found)
    get_target_property(values ${item} INTERFACE_COMPILE_DEFINITIONS)
    if(values)
      list(APPEND definitions ${values})
    endif()
    get_target_property(values ${item} INTERFACE_COMPILE_OPTIONS)
    if(values)
      list(APPEND options ${values})
    endif()
  endforeach()
  set(${out_targets} ${found} PARENT_SCOPE)
  set(${out_definitions} ${definitions} PARENT_SCOPE)
  set(${out_options} ${options} PARENT_SCOPE)
  set(${out_unknown} ${unknown} PARENT_SCOPE)
endfunction()

function(virnak_pch_apply)
  virnak_pch_all_targets(${CMAKE_SOURCE_DIR} targets)
  set(owners "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(opt_out ${target} VIRNAK_NO_PCH)
    get_target_property(sources ${target} SOURCES)
    if(opt_out OR NOT sources MATCHES "\\.(cpp|cc|cxx)(;|$)")
      continue()
    endif()

    virnak_pch_closure(${target} linked inherited_definitions inherited_options unknown)
    # A library this folder cannot see (a pkg-config one of another folder) may pass on flags that the
    # shared header would have to match.
    if(unknown)
      message(STATUS "${target} compiles without a shared precompiled header")
      continue()
    endif()
    # The levels of headers this target gets, from the libraries it links. Fewer, larger levels let
    # more targets share one precompiled header.
    set(levels STD)
    if(Qt6::Widgets IN_LIST linked)
      list(APPEND levels CORE GUI WIDGETS)
    elseif(Qt6::Gui IN_LIST linked)
      list(APPEND levels CORE GUI)
    elseif(Qt6::Core IN_LIST linked)
      list(APPEND levels CORE)
    endif()
    if(GTest::gtest IN_LIST linked OR GTest::gmock IN_LIST linked)
      list(APPEND levels TEST)
    else()
      continue()
    endif()
    # Only macros the precompiled headers may test must agree: Qt's switches and reserved names, but
    # not the markers of linked Qt modules and QtTest's folders, which only headers left out test.
    get_target_property(own_definitions ${target} COMPILE_DEFINITIONS)
    set(definitions "")
    foreach(definition IN LISTS own_definitions inherited_definitions)
      if(definition MATCHES "^(QT_|_)" AND NOT definition MATCHES "^QT_([A-Z]+_LIB$|TESTCASE_)")
        list(APPEND definitions ${definition})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES definitions)
    list(SORT definitions)
    # Options, the target's own and those its libraries pass on (such as -D_REENTRANT), must agree too.
    get_target_property(own_options ${target} COMPILE_OPTIONS)
    set(options "")
    # Position-independent code as a library's (-fPIC, also where Qt asks it of a program) or a
    # program's.
    set(options "")
    set(code pie)
    if(NOT type STREQUAL "EXECUTABLE")
      set(code pic)
    endif()
    foreach(option IN LISTS own_options inherited_options)
      if(option STREQUAL "-fPIC")
        set(code pic)
      elseif(option AND NOT option MATCHES "^-W")
        list(APPEND options ${option})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES options)
    list(SORT options)

    string(MD5 key "${levels}|${definitions}|${options}|${code}")
    string(SUBSTRING ${key} 0 10 key)
    set(owner virnak_pch_${key})
    if(NOT TARGET ${owner})
      set(headers "")
      set(libraries "")
      foreach(level IN LISTS levels)
        list(APPEND headers ${VIRNAK_PCH_${level}_HEADERS})
        list(APPEND libraries ${VIRNAK_PCH_${level}_LIBRARIES})
      endforeach()
      set(owner_source ${CMAKE_BINARY_DIR}/pch/${owner}.cpp)
      file(CONFIGURE OUTPUT ${owner_source} CONTENT "// Generated: owner of a shared precompiled header.\n")
      add_library(${owner} OBJECT ${owner_source})
      target_link_libraries(${owner} PRIVATE ${libraries})
      target_compile_definitions(${owner} PRIVATE ${definitions})
      target_compile_options(${owner} PRIVATE ${options})
      virnak_warnings(${owner})
      if(code STREQUAL "pie")
        set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${owner} PRIVATE -fPIE)
      endif()
      # C++ headers only: the C files of a target compile without them.
      list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>")
      list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
      target_precompile_headers(${owner} PRIVATE ${headers})
      # Clang stamps a precompiled header with its headers' times, which would keep the compiler cache
      # from reusing it and the files that include it.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${owner} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
      endif()
    endif()
    # C files compile without: the shared header is C++ only. A unity batch of C files would take the
    # target's precompiled header again, so they also compile on their own.
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.c$")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
          SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
    target_precompile_headers(${target} REUSE_FROM ${owner})
    # Should flags still differ, the file compiles without the header and the build says so, but
    # does not stop.
    target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
  endforeach()
endfunction()

# GCC and clang; another compiler goes without.
if(VIRNAK_PCH AND NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(VIRNAK_PCH OFF)
endif()
if(VIRNAK_PCH)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL virnak_pch_apply)
endif()
