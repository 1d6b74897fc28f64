# The size a recording grows to with fast mouse play (recording_size.cpp).
if(TARGET zb_front_window)
  add_executable(recording_size ${CMAKE_CURRENT_LIST_DIR}/recording_size.cpp)
  target_link_libraries(recording_size PRIVATE zb_front_window)
endif()
