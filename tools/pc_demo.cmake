# pc-demo: a test card run on the virtual PC (colours, grid, a moving bar,
# keys and mouse), in a window (pc-demo) or on an input script
# (pc-demo-headless). bench/window_cpu.sh measures the window front with it.
add_executable(pc-demo-headless ${CMAKE_CURRENT_LIST_DIR}/pc_demo.cpp)
target_link_libraries(pc-demo-headless PRIVATE zb_machine zb_launch)
if(TARGET zb_launch_window)
  add_executable(pc-demo ${CMAKE_CURRENT_LIST_DIR}/pc_demo.cpp)
  target_compile_definitions(pc-demo PRIVATE ZELBROCK_DEMO_WINDOW)
  target_link_libraries(pc-demo PRIVATE zb_machine zb_launch_window)
endif()
