# The web build's libraries: built for wasm from Debian's source packages into one prefix by
# scripts/web-deps (the `web` preset points CMAKE_PREFIX_PATH at it), plus emscripten's own
# OpenAL and fetch. Desktop-only libraries (libcurl, libsecret, OpenSSL, the build-time tools'
# librsvg and cairo) have no target here, so code that still needs one fails
# to configure or link instead of building something half-working.
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
find_package(box2d REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SQLite3 REQUIRED)
# No threads in the browser build (nothing links -pthread): Threads::Threads, which some of the
# libraries' package files name, carries no flag.
if(NOT TARGET Threads::Threads)
  add_library(Threads::Threads INTERFACE IMPORTED)
endif()

find_library(VANTOR_SODIUM_LIB sodium REQUIRED)
add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SODIUM INTERFACE "${VANTOR_SODIUM_LIB}")
find_library(VANTOR_MD_LIB md REQUIRED)
add_library(PkgConfig::MD INTERFACE IMPORTED)
target_link_libraries(PkgConfig::MD INTERFACE "${VANTOR_MD_LIB}")
find_path(VANTOR_BULLET_INCLUDE_DIR btBulletDynamicsCommon.h PATH_SUFFIXES bullet REQUIRED)
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE "${VANTOR_BULLET_INCLUDE_DIR}")
foreach(lib BulletSoftBody BulletDynamics BulletCollision LinearMath)  # in link order
  find_library(VANTOR_${lib}_LIB ${lib} REQUIRED)
  target_link_libraries(PkgConfig::BULLET INTERFACE "${VANTOR_${lib}_LIB}")
endforeach()
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENAL INTERFACE openal)
set_property(TARGET SQLite::SQLite3 APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS VANTOR_SQLITE_JOURNAL_MODE="DELETE")

# Static-only builds export only the -static names.
foreach(lib SDL2 SDL2_ttf)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

# stb is headers of portable C alone: Debian's own (libstb-dev) serve the wasm build too.
find_path(STB_INCLUDE_DIR stb_image_write.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(vantor_stb INTERFACE)
target_include_directories(vantor_stb SYSTEM INTERFACE "${STB_INCLUDE_DIR}")

# The default font goes into the data package at this path; the file comes from the build machine.
find_file(VANTOR_DEFAULT_FONT_FILE DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED
  NO_CMAKE_FIND_ROOT_PATH)
set(VANTOR_DEFAULT_FONT "/fonts/DejaVuSans.ttf")

# Exceptions are part of the engine's error handling; without this a throw ends the program.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
