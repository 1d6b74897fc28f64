# The graphics library against the memory limits and, when pkg-config finds
# Allegro 4 (Debian: liballegro4-dev), against Allegro's 8-bit bitmaps.
add_executable(graphics_bench ${CMAKE_CURRENT_LIST_DIR}/graphics_bench.cpp)
target_link_libraries(graphics_bench PRIVATE zb_graphics zb_media benchmark::benchmark)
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
