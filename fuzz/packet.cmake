# libFuzzer target for the data packet loader (clang only). fuzz/run_packet_fuzz.sh builds it in
# a build folder of its own, with the libraries instrumented too, and runs it.
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  add_executable(packet_loader_fuzz ${CMAKE_CURRENT_LIST_DIR}/packet_loader_fuzz.cc)
  target_compile_options(packet_loader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(packet_loader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(packet_loader_fuzz PRIVATE kalvo_settings)
endif()
