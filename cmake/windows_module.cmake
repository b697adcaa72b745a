# The real module: dotmag.auf, a 32-bit Windows DLL exporting GetFilterTable.
option(DOTMAG_BUILD_E2E "Build the end-to-end test host" ON)

# The release module is built with -O3: measured on the game frames, it ran
# the Scale modes and hq2x faster than -O2 (bench/README.md).
set(CMAKE_CXX_FLAGS_RELEASE "-O3 -DNDEBUG")

add_library(dotmag_module SHARED ${DOTMAG_MODULE_SOURCES} platform/platform_win32.cpp host/dll_main.cpp)
target_include_directories(dotmag_module PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(dotmag_module PRIVATE ${DOTMAG_WARNINGS})
# SSE2, which the module's vector code requires (frame/sse2.h); floating
# point stays on the x87 unit, as the host expects.
target_compile_options(dotmag_module PRIVATE -msse2 -mfpmath=387)
set_target_properties(dotmag_module PROPERTIES OUTPUT_NAME dotmag PREFIX "" SUFFIX ".auf")
# Undecorated stdcall export; C++ and GCC run-times linked in, so that the
# module needs only DLLs that Windows ships; symbols stripped.
target_link_options(dotmag_module PRIVATE -Wl,--kill-at -static -static-libgcc -static-libstdc++ -s)
target_link_libraries(dotmag_module PRIVATE shlwapi)

if(DOTMAG_BUILD_E2E)
  add_subdirectory(tests/e2e)
  add_subdirectory(bench/win32)
endif()
