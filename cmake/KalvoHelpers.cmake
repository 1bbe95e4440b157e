# kalvo_library(NAME SOURCES... [DEPS ...]): a static library of our own code under src/.
function(kalvo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${KALVO_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# kalvo_test(NAME SOURCES... [DEPS ...] [LABELS ...]): a GoogleTest program registered with CTest.
# Tests run with the source tree's tests/data as KALVO_TEST_DATA and a scratch folder as
# KALVO_TEST_TMP.
function(kalvo_test name)
  cmake_parse_arguments(ARG "ENGINE" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  # ENGINE: the program uses the working database, so its main sets the engine's environment
  # first, as the programs' mains do.
  if(ARG_ENGINE)
    set(main ${PROJECT_SOURCE_DIR}/tests/engine_test_main.cc)
    set(gtest_main_lib "")
  else()
    set(main "")
    set(gtest_main_lib GTest::gtest_main)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${main})
  target_compile_options(${name} PRIVATE ${KALVO_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest ${gtest_main_lib} GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KALVO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    KALVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KALVO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "KALVO_TEMP=${PROJECT_BINARY_DIR}/test-tmp/${name};QT_QPA_PLATFORM=offscreen")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
