# The settings screen, the program's entry and what it tells the launcher
# (library zb_shell). The executables are in src/launch.
add_library(zb_shell STATIC ${CMAKE_CURRENT_LIST_DIR}/settings.cpp ${CMAKE_CURRENT_LIST_DIR}/program.cpp
                     ${CMAKE_CURRENT_LIST_DIR}/program_info.cpp ${CMAKE_CURRENT_LIST_DIR}/moments.cpp)
target_link_libraries(zb_shell PUBLIC zb_state zb_calibration zb_game zb_scores zb_dialogs
                                      zb_media zb_graphics zb_machine)
