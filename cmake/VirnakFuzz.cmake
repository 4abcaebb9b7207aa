# Fuzz targets for decoders of outside bytes. Each target defines LLVMFuzzerTestOneInput.
# With VIRNAK_FUZZ (clang: the "fuzz" preset, and the sanitizer build "dev") they link libFuzzer and join
# the `fuzzers` target, which scripts/fuzz runs for a short while; their seeds replay as tests (libFuzzer
# given files runs each once). Otherwise they link a small driver that replays the files given on its
# command line, so the code always compiles with the normal build and the seeds replay as tests.
option(VIRNAK_FUZZ "Build the fuzz targets with libFuzzer (clang only)" OFF)
if(VIRNAK_FUZZ AND NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()
# Coverage instrumentation for the fuzzers, and without the function check, with which clang 14
# cannot build the TMX reader.
set(VIRNAK_FUZZ_COVERAGE_FLAGS -fsanitize=fuzzer-no-link -fno-sanitize=function)
include(VirnakLinkGraph)

# Instruments the libraries of ours that the fuzz targets name, so libFuzzer sees the decoders'
# coverage and not only the target's own file; with VIRNAK_FUZZ_DEEP (the fuzz preset) every library
# they link, down to the generated protocol code. The sanitizer build names only the decoders' own
# libraries: coverage makes instrumented code twice the size, and its tests run through all of it.
option(VIRNAK_FUZZ_DEEP "Coverage for every library a fuzz target links, not only those it names" OFF)
function(virnak_instrument_fuzzed_libraries)
  get_property(fuzzers GLOBAL PROPERTY VIRNAK_FUZZERS)
  set(libraries "")
  foreach(fuzzer IN LISTS fuzzers)
    if(VIRNAK_FUZZ_DEEP)
      virnak_link_graph(${fuzzer} LINKED OWN TARGETS linked)
    else()
      get_target_property(linked ${fuzzer} VIRNAK_FUZZED_LIBRARIES)
    endif()
    list(APPEND libraries ${linked})
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  foreach(library IN LISTS libraries)
    if(NOT TARGET ${library})
      continue()
    endif()
    get_target_property(imported ${library} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${library} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
      target_compile_options(${library} PRIVATE ${VIRNAK_FUZZ_COVERAGE_FLAGS})
    endif()
  endforeach()
endfunction()

if(VIRNAK_FUZZ)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL virnak_instrument_fuzzed_libraries)
endif()

# virnak_add_fuzzer(NAME <exe> SOURCES <src...> [LIBS <target...>])
function(virnak_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  virnak_warnings(${F_NAME})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  set_target_properties(${F_NAME} PROPERTIES VIRNAK_FUZZED_LIBRARIES "${F_LIBS}")
  if(VIRNAK_FUZZ)
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer -fno-sanitize=function)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    add_dependencies(fuzzers ${F_NAME})
    set_property(GLOBAL APPEND PROPERTY VIRNAK_FUZZERS ${F_NAME})
  else()
    # The replay driver is compiled once for all fuzz targets.
    if(NOT TARGET virnak_fuzz_replay_main)
      add_library(virnak_fuzz_replay_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp)
      virnak_warnings(virnak_fuzz_replay_main)
    endif()
    target_link_libraries(${F_NAME} PRIVATE virnak_fuzz_replay_main)
  endif()
  # The seed corpus replays in the sanitizer build with the other tests.
  file(GLOB seeds LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz_seeds/${F_NAME}/*)
  if(seeds)
    add_test(NAME ${F_NAME}_seeds COMMAND ${F_NAME} ${seeds})
    set_tests_properties(${F_NAME}_seeds PROPERTIES LABELS fuzz-seeds)
  endif()
endfunction()
