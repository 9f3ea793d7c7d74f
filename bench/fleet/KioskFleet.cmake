# The kiosk fleet driver: built in the Release build for bench/soak and in the test build for
# the short soak CTest runs; whichever includes this first defines it.
include_guard(GLOBAL)
add_executable(kiosk_fleet ${CMAKE_CURRENT_LIST_DIR}/kiosk_fleet.cpp)
target_link_libraries(kiosk_fleet PRIVATE mevo_core)
target_precompile_headers(kiosk_fleet REUSE_FROM mevo_core)
set_target_properties(kiosk_fleet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
