# The report comparison: two generated reports of 5,000 positions each (with both kinds of
# line-item rows), read and compared as kalvo-cli compare does; the goal is well under a second.
if(benchmark_FOUND)
  add_executable(compare_bench ${CMAKE_CURRENT_LIST_DIR}/compare_bench.cc)
  target_compile_options(compare_bench PRIVATE ${KALVO_WARNINGS})
  target_include_directories(compare_bench PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(compare_bench PRIVATE kalvo_compare kalvo_text kalvo_common
                        benchmark::benchmark)
endif()
