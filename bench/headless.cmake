# The headless front's speed on each screen of the whole program.
add_executable(headless_bench ${CMAKE_CURRENT_LIST_DIR}/headless_bench.cpp)
target_link_libraries(headless_bench PRIVATE zb_shell zb_session benchmark::benchmark)
target_compile_definitions(headless_bench PRIVATE ZELBROCK_BENCH_GAME_DIR="${ZELBROCK_GAME_DIR}")
add_dependencies(headless_bench assets)
