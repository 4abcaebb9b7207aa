# Warnings as errors for our own targets; third-party and generated code opt out by not calling this.
function(virnak_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # In a unity batch every source but the batch file itself counts as a header to GCC, which then warns
  # about each type there that uses a type of the anonymous namespace, such as a coroutine's frame.
  if(VIRNAK_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endfunction()

option(VIRNAK_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
if(VIRNAK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # Clang 14's function-type check cannot build the coroutines' frames ("Cannot represent a difference
  # across sections"); every other check of the undefined-behaviour sanitizer stays.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fno-sanitize=function)
  endif()
  add_link_options(-fsanitize=address,undefined)
endif()

# Line tables only in the sanitizer build: the sanitizers' reports and stepping by line need no more,
# and each source compiles in a fifth less time than with full debug information.
# -DVIRNAK_FULL_DEBUG_INFO=ON brings the variables and types back for a debugger.
option(VIRNAK_FULL_DEBUG_INFO "Full debug information in a Debug build" OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT VIRNAK_FULL_DEBUG_INFO)
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_DEBUG "${CMAKE_${lang}_FLAGS_DEBUG}")
  endforeach()
endif()

# Compressed debug sections: a sanitizer build tree is several times smaller on disk, with the same
# debug information for debuggers and sanitizer reports.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz=zlib VIRNAK_HAS_GZ)
if(VIRNAK_HAS_GZ AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-gz=zlib)
  add_link_options(-gz=zlib)
endif()

# mold links several times faster than the default linker and with a fraction of its CPU time.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=mold" VIRNAK_HAS_MOLD)
if(VIRNAK_HAS_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Packed relative relocations: the sanitizers' static data is full of pointers, and the plain form
# of their relocations would take a third of each program. Only the default linker marks such a
# program as needing the C library's support for them, without which it does not load.
if(NOT VIRNAK_HAS_MOLD)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" VIRNAK_HAS_RELR)
endif()
if(NOT VIRNAK_HAS_MOLD AND VIRNAK_HAS_RELR AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()

# Thin static libraries in the sanitizer build: an archive names its object files instead of holding
# a second copy of each.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  foreach(lang C CXX)
    set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
  endforeach()
endif()
