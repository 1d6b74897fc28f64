# The window front's present, part by part: the DAC conversion, the scaling
# into the window surface, SDL's texture upload and its renderer's scaling.
if(TARGET zb_front_window)
  add_executable(window_present_bench ${CMAKE_CURRENT_LIST_DIR}/window_present_bench.cpp)
  target_link_libraries(window_present_bench PRIVATE zb_front_window benchmark::benchmark)
endif()
