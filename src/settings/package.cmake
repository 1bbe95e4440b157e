# Package loading and the settings tables.
pkg_check_modules(KALVO_LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_sources(kalvo_settings PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/package_loader.cc
  ${CMAKE_CURRENT_LIST_DIR}/package_store.cc
  ${CMAKE_CURRENT_LIST_DIR}/settings_tables.cc)
target_link_libraries(kalvo_settings PUBLIC PkgConfig::KALVO_LIBZIP)
