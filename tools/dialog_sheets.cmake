# dialog-sheets: pictures of the dialogs as the player meets them, drawn
# from the built data files on the headless virtual PC into
# docs/dialog-*.png. Not part of ALL, since they land in the source tree.
add_executable(zb_dialog_sheets ${CMAKE_CURRENT_LIST_DIR}/dialog_sheets.cpp)
target_link_libraries(zb_dialog_sheets PRIVATE zb_dialogs zb_game zb_state zb_session)

add_custom_target(dialog-sheets
  COMMAND zb_dialog_sheets ${ZELBROCK_GAME_DIR} ${PROJECT_SOURCE_DIR}/docs
  COMMENT "Drawing the dialog sheets into docs/"
  VERBATIM)
add_dependencies(dialog-sheets assets zb_dialog_sheets)
