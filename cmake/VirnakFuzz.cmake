# Fuzz targets for decoders of outside bytes. Each target defines LLVMFuzzerTestOneInput.
# With VIRNAK_FUZZ (the "fuzz" preset, clang) they link libFuzzer and join the `fuzzers` target,
# which scripts/fuzz builds and runs for a short while. Otherwise they link a small driver that
# replays the files given on its command line, so the code always compiles with the normal build.
option(VIRNAK_FUZZ "Build the fuzz targets with libFuzzer (clang only)" OFF)
if(VIRNAK_FUZZ AND NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()
if(VIRNAK_FUZZ)
  # Every library a target links is instrumented too, so libFuzzer sees the decoders' coverage, not
  # only the target's own file. Only the `fuzzers` target is built here, so libraries no target
  # needs are not compiled at all. Clang 14 cannot build the TMX reader with the function check.
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()

# virnak_add_fuzzer(NAME <exe> SOURCES <src...> [LIBS <target...>])
function(virnak_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  virnak_warnings(${F_NAME})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  if(VIRNAK_FUZZ)
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    add_dependencies(fuzzers ${F_NAME})
  else()
    target_sources(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp)
  endif()
endfunction()
