# The asset builder, which makes the game's data files from the sources in
# assets/ (the build runs it there), and the sheet maker, which draws the
# built files into the PNG sheets of docs/ (target docs-sheets, see
# docs/assets.md).
add_executable(zb_asset_builder asset_builder/main.cpp asset_builder/sources.cpp)
target_include_directories(zb_asset_builder PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zb_asset_builder PRIVATE zb_media zb_session)

add_executable(zb_asset_sheets sheets/main.cpp)
target_link_libraries(zb_asset_sheets PRIVATE zb_media zb_graphics zb_session)
