# The package cipher and the XML data packet loader.
target_sources(kalvo_settings PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/blowfish.cc
  ${CMAKE_CURRENT_LIST_DIR}/cipher_file.cc
  ${CMAKE_CURRENT_LIST_DIR}/packet_loader.cc
  ${CMAKE_CURRENT_LIST_DIR}/packet_reader.cc
  ${CMAKE_CURRENT_LIST_DIR}/packet_scan.cc
  ${CMAKE_CURRENT_LIST_DIR}/value_conversion.cc
)
