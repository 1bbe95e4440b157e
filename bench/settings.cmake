# Settings benchmarks: the package cipher and the data packet loader. bench/run_settings_bench.sh
# compares the command-line programs with openssl and xmllint through hyperfine.
add_library(kalvo_settings_bench_data STATIC ${CMAKE_CURRENT_LIST_DIR}/settings_bench_data.cc)
target_include_directories(kalvo_settings_bench_data PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(kalvo_settings_bench_data PRIVATE ${KALVO_WARNINGS})

foreach(tool bench_decipher bench_packet_load bench_make_settings_data)
  add_executable(${tool} ${CMAKE_CURRENT_LIST_DIR}/${tool}.cc)
  target_compile_options(${tool} PRIVATE ${KALVO_WARNINGS})
  target_link_libraries(${tool} PRIVATE kalvo_settings kalvo_settings_bench_data)
endforeach()

if(benchmark_FOUND)
  add_executable(settings_bench ${CMAKE_CURRENT_LIST_DIR}/settings_bench.cc)
  target_compile_options(settings_bench PRIVATE ${KALVO_WARNINGS})
  target_link_libraries(settings_bench PRIVATE kalvo_settings kalvo_settings_bench_data
                        benchmark::benchmark)
endif()
