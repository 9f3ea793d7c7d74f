# Every benchmark program under bench/, built in the sanitizer build and run once by CTest on
# its smallest input (MEVO_BENCH_SMOKE=1, see BenchSize.h), so one that no longer builds or
# runs fails CI. No figure counts here; the Release build (bench/CMakeLists.txt) measures.
# The job submission load and the kiosk fleet run as job_submission_check and KioskFleetSoak;
# the scripts (http_load, long_poll, soak) drive nginx and wrk and stay runs by hand.
find_package(benchmark REQUIRED)

function(mevo_bench_smoke name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ARGS")
  add_test(NAME ${name} COMMAND ${arg_ARGS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT MEVO_BENCH_SMOKE=1 TIMEOUT 600 LABELS bench)
endfunction()

file(GLOB MEVO_SMOKE_BENCHES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
foreach(source IN LISTS MEVO_SMOKE_BENCHES)
  get_filename_component(name ${source} NAME_WE)
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE mevo_core benchmark::benchmark)
  target_precompile_headers(bench_${name} REUSE_FROM mevo_core)
  set(extra "")
  if(name STREQUAL "shutdown_bounds")
    add_dependencies(bench_${name} mevo)
    set(extra --program $<TARGET_FILE:mevo>)
  endif()
  mevo_bench_smoke(bench_${name} ARGS bench_${name} --benchmark_min_time=0.0001 ${extra})
endforeach()

foreach(program connection_memory long_poll_holder long_poll_load)
  add_executable(${program} ${CMAKE_CURRENT_LIST_DIR}/programs/${program}.cpp)
  target_link_libraries(${program} PRIVATE mevo_core)
  target_precompile_headers(${program} REUSE_FROM mevo_core)
endforeach()
foreach(scenario idle stalled nested flood polls previews idlelog)
  mevo_bench_smoke(connection_memory_${scenario} ARGS connection_memory ${scenario})
endforeach()
mevo_bench_smoke(long_poll_holder ARGS long_poll_holder 1 0)
add_dependencies(long_poll_load mevo)
mevo_bench_smoke(long_poll_load ARGS long_poll_load --program $<TARGET_FILE:mevo> --polls 0,5 --seconds 1 --clients 1)

# Benches of the views link the views' library.
foreach(name advanced_preview kiosk_monitor photo_finder media_pane_thumbnails)
  add_executable(bench_${name} ${CMAKE_CURRENT_LIST_DIR}/${name}/${name}.cpp)
  target_link_libraries(bench_${name} PRIVATE mevo_ui benchmark::benchmark)
  mevo_bench_smoke(bench_${name} ARGS bench_${name} --benchmark_min_time=0.0001)
endforeach()
