# Package loading and the settings tables.
kalvo_test(kalvo_package_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/package_loader_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/package_store_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/settings_tables_test.cc
  DEPS kalvo_settings kalvo_pack_lib)
