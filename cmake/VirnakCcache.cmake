# Compile through ccache when it is installed. The base directory makes cached objects
# independent of where the checkout lives, so a fresh clone in another folder reuses them.
find_program(VIRNAK_CCACHE ccache)
if(VIRNAK_CCACHE)
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=pch_defines,time_macros
      ${VIRNAK_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()
