# soak: many headless games with random input, checked as they run
# (tools/soak/driver.hpp). The driver listens to the game's events, so
# whatever links zb_soak can run the soak.
add_library(zb_soak STATIC ${CMAKE_CURRENT_LIST_DIR}/soak/driver.cpp ${CMAKE_CURRENT_LIST_DIR}/soak/jobs.cpp)
target_include_directories(zb_soak PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zb_soak PUBLIC zb_shell zb_session)

add_executable(soak ${CMAKE_CURRENT_LIST_DIR}/soak.cpp)
target_link_libraries(soak PRIVATE zb_soak)
target_compile_definitions(soak PRIVATE ZELBROCK_SOAK_GAME_DIR="${ZELBROCK_GAME_DIR}")
add_dependencies(soak assets)
