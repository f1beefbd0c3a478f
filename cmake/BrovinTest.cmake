include(GoogleTest)

# brovin_test(<name> SOURCES <files>... LIBS <targets>...)
#
# A GoogleTest program whose cases are registered with ctest one by one.
# Defined at the top level so that unit folders can keep their tests beside
# the code.
function(brovin_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BROVIN_WARNINGS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
