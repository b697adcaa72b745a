# Cross-compiles for 64-bit Windows with Debian's mingw-w64 x86-64
# toolchain, in its POSIX thread model: the C++ threads and locks, which
# the win32 model of this GCC lacks, with winpthreads linked in statically.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DOTMAG_MINGW_PREFIX x86_64-w64-mingw32)
set(DOTMAG_MINGW_VARIANT -posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
