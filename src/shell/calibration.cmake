# The fall-timing calibration, on its own so that the game's tests can use it.
add_library(zb_calibration STATIC ${CMAKE_CURRENT_LIST_DIR}/calibration.cpp)
target_link_libraries(zb_calibration PUBLIC zb_state zb_machine)
