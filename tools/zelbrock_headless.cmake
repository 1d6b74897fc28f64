# zelbrock-headless: the whole game run on an input script, next to the data
# files, for the end-to-end tests, demos and bug reports.
add_executable(zelbrock-headless ${CMAKE_CURRENT_LIST_DIR}/zelbrock_headless.cpp)
target_link_libraries(zelbrock-headless PRIVATE zb_shell)
set_target_properties(zelbrock-headless PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZELBROCK_GAME_DIR})
