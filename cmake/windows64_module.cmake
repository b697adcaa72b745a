# The successor's module: dotmag.auf2, a 64-bit Windows DLL exporting
# GetFilterPluginTable and UninitializePlugin.
option(DOTMAG_BUILD_E2E "Build the successor's test host" ON)

# -O3, as the first host's module.
set(CMAKE_CXX_FLAGS_RELEASE "-O3 -DNDEBUG")

add_library(dotmag_module2 SHARED ${DOTMAG_ENGINE_SOURCES} ${DOTMAG_POOL_SOURCES} ${DOTMAG_HOST2_SOURCES}
  platform/platform_win32.cpp)
target_include_directories(dotmag_module2 PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(dotmag_module2 PRIVATE ${DOTMAG_WARNINGS})
set_target_properties(dotmag_module2 PROPERTIES OUTPUT_NAME dotmag PREFIX "" SUFFIX ".auf2")
# The C++, GCC and thread run-times linked in, so that the module needs
# only DLLs that Windows ships; symbols stripped.
target_link_options(dotmag_module2 PRIVATE -static -static-libgcc -static-libstdc++ -s)
# WaitOnAddress, on which the pool's threads sleep.
target_link_libraries(dotmag_module2 PRIVATE synchronization)

if(DOTMAG_BUILD_E2E)
  add_subdirectory(tests/successor)
endif()
