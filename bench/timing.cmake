# How fast the virtual PC runs: the fall-timing calibration in emulated time,
# and emulated seconds per real second on the headless front.
add_executable(timing_bench ${CMAKE_CURRENT_LIST_DIR}/timing_bench.cpp)
target_link_libraries(timing_bench PRIVATE zb_machine zb_session benchmark::benchmark)
if(TARGET zb_calibration)
  target_link_libraries(timing_bench PRIVATE zb_calibration)
  target_compile_definitions(timing_bench PRIVATE HAVE_CALIBRATION=1)
endif()
