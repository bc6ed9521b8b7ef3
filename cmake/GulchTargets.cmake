# Helpers that give every target of ours the same warnings and include root.
set(GULCH_WARNINGS -Wall -Wextra -Wpedantic -Werror)

# gulch_module(NAME <name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Builds platform module <name> as static library gulch_<name> (alias gulch::<name>).
function(gulch_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(gulch_${M_NAME} STATIC ${M_SOURCES})
  add_library(gulch::${M_NAME} ALIAS gulch_${M_NAME})
  target_include_directories(gulch_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(gulch_${M_NAME} PRIVATE ${GULCH_WARNINGS})
  target_link_libraries(gulch_${M_NAME} PUBLIC ${M_PUBLIC_LIBS} PRIVATE ${M_PRIVATE_LIBS})
endfunction()

# gulch_test(NAME <name> SOURCES ... LIBS ...)
# A GoogleTest executable whose cases are registered with ctest one by one.
function(gulch_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_options(${T_NAME} PRIVATE ${GULCH_WARNINGS})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# gulch_bench(NAME <name> SOURCES ... LIBS ...)
function(gulch_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_compile_options(${B_NAME} PRIVATE ${GULCH_WARNINGS})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY GULCH_BENCHMARKS ${B_NAME})
endfunction()
