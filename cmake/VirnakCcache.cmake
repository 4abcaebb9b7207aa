# Compile through ccache when it is installed. The base directory makes cached objects
# independent of where the checkout lives, so a fresh clone in another folder reuses them.
# The sloppiness lets ccache cache precompiled headers and the files that use them: the time macros
# and the header's own defines do not enter the result, and the precompiled header is newer than the
# compilations that start right after it is written.
find_program(VIRNAK_CCACHE ccache)
if(VIRNAK_CCACHE)
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${VIRNAK_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()
