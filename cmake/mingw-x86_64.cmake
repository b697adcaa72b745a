# Cross-compiles for 64-bit Windows with Debian's mingw-w64 x86-64
# toolchain, in its POSIX thread model: the C++ threads and locks, which
# the win32 model of this GCC lacks, with winpthreads linked in statically.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DOTMAG_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DOTMAG_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DOTMAG_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DOTMAG_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${DOTMAG_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${DOTMAG_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
