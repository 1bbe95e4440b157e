# Reading displayed cell texts through the spreadsheet layer against a plain per-cell UNO loop,
# on a real LibreOffice: kalvo_sheets_bench [cells] (default 5000).
add_executable(kalvo_sheets_bench ${CMAKE_CURRENT_SOURCE_DIR}/sheets_bench.cc)
target_compile_options(kalvo_sheets_bench PRIVATE ${KALVO_WARNINGS})
target_link_libraries(kalvo_sheets_bench PRIVATE kalvo_sheets_lo_internal kalvo_sheets kalvo_common)
# It writes an .xlsx's workbook part with libzip.
pkg_check_modules(KALVO_SHEETS_BENCH_LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(kalvo_sheets_bench PRIVATE PkgConfig::KALVO_SHEETS_BENCH_LIBZIP)
