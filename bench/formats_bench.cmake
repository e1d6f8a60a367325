# Benchmarks of the tools' formats; included from bench/CMakeLists.txt.
find_library(TARVEX_SQUISH squish REQUIRED)
add_library(tarvex_bench_inputs STATIC ${CMAKE_CURRENT_LIST_DIR}/bench_inputs.cpp)
target_link_libraries(tarvex_bench_inputs PUBLIC tarvex_package_tools tarvex_runs tarvex_platform_system)
foreach(name refpack dxt1 store)
  add_executable(tarvex-bench-${name} ${CMAKE_CURRENT_LIST_DIR}/${name}_bench.cpp)
  target_link_libraries(tarvex-bench-${name} PRIVATE tarvex_bench_inputs benchmark::benchmark)
  target_compile_definitions(tarvex-bench-${name} PRIVATE
    TARVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TARVEX_BENCH_DIR="${CMAKE_CURRENT_BINARY_DIR}"
    TARVEX_NPM_DIR="${PROJECT_SOURCE_DIR}/build/npm")
endforeach()
target_link_libraries(tarvex-bench-dxt1 PRIVATE ${TARVEX_SQUISH})
