# Replays: a viewer's seek, the video exporter's speed, a link's size
# (replay_bench.cpp).
if(TARGET zb_front_video)
  find_package(ZLIB REQUIRED)
  add_executable(replay_bench ${CMAKE_CURRENT_LIST_DIR}/replay_bench.cpp)
  target_link_libraries(replay_bench PRIVATE zb_shell zb_launch zb_front_video ZLIB::ZLIB
                                             benchmark::benchmark)
  target_compile_definitions(replay_bench PRIVATE ZELBROCK_BENCH_GAME_DIR="${ZELBROCK_GAME_DIR}")
  add_dependencies(replay_bench assets)
endif()
