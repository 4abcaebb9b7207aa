# Cross build for 64-bit Windows with the mingw-w64 tool chain (Debian's x86_64-w64-mingw32 tools).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_virnak_mingw x86_64-w64-mingw32)
# The POSIX thread model: the C++ standard library has its threads and mutexes there.
set(CMAKE_C_COMPILER ${_virnak_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_virnak_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_virnak_mingw}-windres)

# Libraries and headers come from the Windows target tree only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_virnak_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
