# Benchmarks report real-time factors; they never gate a build or a test run.
find_package(benchmark CONFIG QUIET)
if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: no bench target")
    return()
endif()
file(GLOB TARNEL_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
add_executable(tarnel_bench ${TARNEL_BENCH_SOURCES})
target_link_libraries(tarnel_bench PRIVATE TarnelShared benchmark::benchmark)
