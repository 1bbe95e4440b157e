# The whole report run against the floor of its unavoidable work (opening the workbooks, reading
# the same cells, running the same check queries), on a large generated package and workbooks.
if(TARGET kalvo-pack)
  add_executable(kalvo_run_bench ${CMAKE_CURRENT_LIST_DIR}/run_bench.cc
                 ${CMAKE_CURRENT_LIST_DIR}/run_bench_data.cc)
  target_compile_options(kalvo_run_bench PRIVATE ${KALVO_WARNINGS})
  target_include_directories(kalvo_run_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(kalvo_run_bench PRIVATE kalvo_core kalvo_sheets_lo kalvo_pack_lib)
endif()
