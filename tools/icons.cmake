# The desktop icons, drawn at build time from the built cell pictures by
# zb_icons into ZELBROCK_ICON_DIR/SIZExSIZE/apps/ (installed by packaging/).
add_executable(zb_icons ${CMAKE_CURRENT_LIST_DIR}/icons/main.cpp)
target_link_libraries(zb_icons PRIVATE zb_media zb_session PNG::PNG)

set(icon_outputs "")
set(cell_pictures "")
foreach(n RANGE 1 8)
  list(APPEND cell_pictures ${ZELBROCK_GAME_DIR}/CHUNK${n}.PIC)
endforeach()
foreach(size 16 32 48 64 128 256)
  list(APPEND icon_outputs ${ZELBROCK_ICON_DIR}/${size}x${size}/apps/${ZELBROCK_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_outputs}
  COMMAND zb_icons ${ZELBROCK_GAME_DIR} ${ZELBROCK_ICON_DIR} ${ZELBROCK_APP_ID}
  DEPENDS zb_icons assets ${cell_pictures}
  COMMENT "Drawing the icons from the cell pictures"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${icon_outputs})

# The page's favicon and web app icons (web/ takes them from here when the
# page is built): the same picture, one PNG at each size a browser asks for.
set(page_icon_outputs "")
foreach(size 32 192 512)
  set(icon ${CMAKE_BINARY_DIR}/page-icons/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page-icons
    COMMAND zb_icons --page-icon ${ZELBROCK_GAME_DIR} ${size} ${icon}
    DEPENDS zb_icons assets ${cell_pictures}
    COMMENT "Drawing the page's ${size} x ${size} icon"
    VERBATIM)
  list(APPEND page_icon_outputs ${icon})
endforeach()
add_custom_target(page-icons DEPENDS ${page_icon_outputs})
