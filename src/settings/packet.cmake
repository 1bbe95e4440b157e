# The package cipher and the XML data packet loader.
target_sources(kalvo_settings PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/blowfish.cc
  ${CMAKE_CURRENT_LIST_DIR}/cipher_file.cc
)
