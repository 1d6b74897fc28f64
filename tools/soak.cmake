# soak: many headless games with random input, checked as they run
# (tools/soak/driver.hpp). The driver watches the game through link-time
# wrappers, so whatever links zb_soak links with --wrap for the functions
# it watches; the program itself is unchanged.
add_library(zb_soak STATIC ${CMAKE_CURRENT_LIST_DIR}/soak/driver.cpp ${CMAKE_CURRENT_LIST_DIR}/soak/jobs.cpp)
target_include_directories(zb_soak PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zb_soak PUBLIC zb_shell)
foreach(watched
    _ZN8zelbrock15check_for_linesEv    # zelbrock::check_for_lines()
    _ZN8zelbrock11play_pylornEs        # zelbrock::play_pylorn(int16_t)
    _ZN8zelbrock4deadEv                # zelbrock::dead()
    _ZN8zelbrock16test_high_scoresEv)  # zelbrock::test_high_scores()
  target_link_options(zb_soak INTERFACE "LINKER:--wrap=${watched}")
endforeach()

add_executable(soak ${CMAKE_CURRENT_LIST_DIR}/soak.cpp)
target_link_libraries(soak PRIVATE zb_soak)
target_compile_definitions(soak PRIVATE ZELBROCK_SOAK_GAME_DIR="${ZELBROCK_GAME_DIR}")
add_dependencies(soak assets)
