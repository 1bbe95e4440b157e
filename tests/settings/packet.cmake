# The package cipher and the XML data packet loader.
kalvo_test(kalvo_packet_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/blowfish_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/cipher_file_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/packet_loader_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/value_conversion_test.cc
  DEPS kalvo_settings)
