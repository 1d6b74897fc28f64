# The settings screen and the program's entry, and the zelbrock executable
# (the window front). zelbrock-headless is in tools/.
add_library(zb_shell STATIC ${CMAKE_CURRENT_LIST_DIR}/settings.cpp ${CMAKE_CURRENT_LIST_DIR}/program.cpp
                     ${CMAKE_CURRENT_LIST_DIR}/program_info.cpp)
target_link_libraries(zb_shell PUBLIC zb_state zb_calibration zb_game zb_scores zb_dialogs
                                      zb_media zb_graphics zb_machine)

if(ZELBROCK_WINDOW AND TARGET zb_pc_window)
  add_executable(zelbrock ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp)
  target_link_libraries(zelbrock PRIVATE zb_shell zb_pc_window)
  set_target_properties(zelbrock PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZELBROCK_GAME_DIR})
endif()
