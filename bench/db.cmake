# The working database: our layer's inserts and checks (run_db_bench.sh compares with isql).
if(benchmark_FOUND)
  add_executable(kalvo_db_bench ${CMAKE_CURRENT_LIST_DIR}/db_bench.cc)
  target_compile_options(kalvo_db_bench PRIVATE ${KALVO_WARNINGS})
  target_link_libraries(kalvo_db_bench PRIVATE kalvo_db benchmark::benchmark)
endif()
