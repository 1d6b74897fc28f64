# The graphics library against the memory limits and, when pkg-config finds
# Allegro 4 (Debian: liballegro4-dev), against Allegro's 8-bit bitmaps.
add_executable(graphics_bench ${CMAKE_CURRENT_LIST_DIR}/graphics_bench.cpp)
target_link_libraries(graphics_bench PRIVATE zb_graphics zb_media zb_session benchmark::benchmark)
# Every loop of the limits and of the cases at the start of a 64-byte line:
# a loop of a few stores that happens to cross one runs some 40 % slower
# (six 7-byte memsets: 3.9 ns instead of 2.7), so that without this the
# limits moved with whatever else the linker put before them.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-falign-loops=64 ZB_HAVE_ALIGN_LOOPS)
if(ZB_HAVE_ALIGN_LOOPS)
  target_compile_options(graphics_bench PRIVATE -falign-loops=64)
endif()
# The text cases draw with the game's fonts.
target_compile_definitions(graphics_bench PRIVATE ZELBROCK_BENCH_GAME_DIR="${ZELBROCK_GAME_DIR}")
add_dependencies(graphics_bench assets)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(ALLEGRO4 QUIET IMPORTED_TARGET allegro)
endif()
if(ALLEGRO4_FOUND)
  target_sources(graphics_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/allegro_graphics.cpp)
  target_link_libraries(graphics_bench PRIVATE PkgConfig::ALLEGRO4)
  target_compile_definitions(graphics_bench PRIVATE HAVE_ALLEGRO=1)
else()
  message(STATUS "graphics_bench: Allegro 4 not found, measuring without it")
endif()
