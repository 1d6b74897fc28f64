# A player that looks at the board (game_bot), used by the snapshot tool and
# the game's tests; and zb_game_snapshot, which plays a seeded game with it
# on the headless PC and writes the screen as a PNG (docs/game.png).
add_library(zb_game_bot STATIC ${CMAKE_CURRENT_LIST_DIR}/game_bot.cpp)
target_include_directories(zb_game_bot PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zb_game_bot PUBLIC zb_state zb_session)

add_executable(zb_game_snapshot ${CMAKE_CURRENT_LIST_DIR}/game_snapshot.cpp)
target_link_libraries(zb_game_snapshot PRIVATE zb_game_bot zb_game zb_calibration zb_media zb_session)

# make game-snapshot: redraws docs/game.png from the built data files.
add_custom_target(game-snapshot
  COMMAND zb_game_snapshot ${ZELBROCK_GAME_DIR} ${PROJECT_SOURCE_DIR}/docs/game.png
  COMMENT "Playing a game to draw docs/game.png"
  VERBATIM)
add_dependencies(game-snapshot assets zb_game_snapshot)
