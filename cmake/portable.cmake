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

# The module's code and the stand-in host are compiled once and linked on
# either platform: the test stand-in (dotmag_core) or the tool's
# (tools/dotmag_tool_module).
add_library(dotmag_module_objects OBJECT ${DOTMAG_MODULE_SOURCES})
add_library(dotmag_standin_objects OBJECT standin/standin_host.cpp ${DOTMAG_POOL_SOURCES})
foreach(objects dotmag_module_objects dotmag_standin_objects)
  target_include_directories(${objects} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${objects} PRIVATE ${DOTMAG_WARNINGS})
endforeach()

add_library(dotmag_core STATIC $<TARGET_OBJECTS:dotmag_module_objects> platform/platform_portable.cpp)
target_include_directories(dotmag_core PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(dotmag_core PRIVATE ${DOTMAG_WARNINGS})

find_package(Threads REQUIRED)
add_library(dotmag_standin STATIC $<TARGET_OBJECTS:dotmag_standin_objects>)
target_link_libraries(dotmag_standin PUBLIC dotmag_core Threads::Threads)

if(DOTMAG_BUILD_TOOLS)
  add_subdirectory(tools)
  add_subdirectory(testdata)
endif()
if(DOTMAG_BUILD_TESTS)
  # Every test gets this many seconds (ten times the slowest one's time
  # under the sanitizers), so that a hung test fails its run quickly.
  set(DOTMAG_TEST_TIMEOUT 60)
  enable_testing()
  add_subdirectory(tests)
endif()
if(DOTMAG_BUILD_BENCH AND EXISTS ${PROJECT_SOURCE_DIR}/bench/CMakeLists.txt)
  add_subdirectory(bench)
endif()
if(DOTMAG_FUZZ)
  add_subdirectory(fuzz)
endif()
