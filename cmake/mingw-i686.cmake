# Cross-compiles for 32-bit Windows with Debian's mingw-w64 i686 toolchain.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(DOTMAG_MINGW_PREFIX i686-w64-mingw32)
set(DOTMAG_MINGW_VARIANT "")
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
