# The portable build: the module's code on the platform stand-in, with the
# stand-in host, the command-line tool, the tests and the benchmarks.
option(DOTMAG_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(DOTMAG_BUILD_TOOLS "Build the dotmag command-line tool" ON)
option(DOTMAG_BUILD_TESTS "Build the tests" ON)
option(DOTMAG_BUILD_BENCH "Build the benchmarks" ON)
option(DOTMAG_FUZZ "Build the libFuzzer target (clang only)" OFF)

if(DOTMAG_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

add_library(dotmag_core STATIC ${DOTMAG_MODULE_SOURCES} platform/platform_portable.cpp)
target_include_directories(dotmag_core PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(dotmag_core PRIVATE ${DOTMAG_WARNINGS})

add_library(dotmag_standin STATIC standin/standin_host.cpp)
target_link_libraries(dotmag_standin PUBLIC dotmag_core)
target_compile_options(dotmag_standin PRIVATE ${DOTMAG_WARNINGS})

if(DOTMAG_BUILD_TOOLS)
  add_subdirectory(tools)
endif()
if(DOTMAG_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
if(DOTMAG_BUILD_BENCH AND EXISTS ${PROJECT_SOURCE_DIR}/bench/CMakeLists.txt)
  add_subdirectory(bench)
endif()
if(DOTMAG_FUZZ)
  add_subdirectory(fuzz)
endif()
