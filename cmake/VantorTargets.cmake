# Helpers that give every target of ours the same flags and layout.

set(VANTOR_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wimplicit-fallthrough -Werror=return-type)

function(vantor_warnings target)
  target_compile_options(${target} PRIVATE ${VANTOR_WARNINGS})
  if(EMSCRIPTEN)
    # libc++ 13 has coroutines only as <experimental/coroutine> (engine/core/coro.h), which
    # clang 14 announces as going away in a later version.
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine)
  endif()
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR VANTOR_SANITIZE)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# vantor_library(NAME DIR <folder> [DEPS ...] [DESKTOP file ...] [WEB file ...]): a static
# library of every .cpp in the folder (not recursive). Includes are written from the repository
# root. Platform seams: a file listed under DESKTOP is compiled only for the desktop, one under
# WEB only for the web build (emscripten), so each platform's back end of a seam lives in a file
# of its own, without #ifdef.
function(vantor_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;DESKTOP;WEB" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(EMSCRIPTEN)
    set(elsewhere ${ARG_DESKTOP})
  else()
    set(elsewhere ${ARG_WEB})
  endif()
  foreach(file ${elsewhere})
    list(REMOVE_ITEM sources "${ARG_DIR}/${file}")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vantor_warnings(${name})
endfunction()

# vantor_test(NAME DIR <folder> [DEPS ...]): one GoogleTest executable of every
# *_test.cpp in the folder, registered with CTest test by test.
function(vantor_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*_test.cpp")
  if(NOT sources)
    message(WARNING "${name}: no *_test.cpp in ${ARG_DIR} yet")
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  vantor_warnings(${name})
  target_compile_definitions(${name} PRIVATE
    VANTOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VANTOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT
    "VANTOR_CONTENT=${CMAKE_SOURCE_DIR}/content")
endfunction()

# vantor_bench(NAME SOURCES ... DEPS ...): a Google Benchmark program.
function(vantor_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  vantor_warnings(${name})
  target_compile_definitions(${name} PRIVATE VANTOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
