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
  set_property(GLOBAL APPEND PROPERTY GULCH_WHOLE_LIBRARIES gulch_${M_NAME})
endfunction()

# gulch_game_library(NAME <name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Builds a game-floor folder as static library gulch_game_<name> (alias
# gulch::game_<name>) and registers it: the executable and the tests that run
# the whole game (${GULCH_GAME_LIBS}) link every registered library whole, so a
# new folder's behaviours are known to scene files without touching app/.
function(gulch_game_library)
  cmake_parse_arguments(G "" "NAME" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(gulch_game_${G_NAME} STATIC ${G_SOURCES})
  add_library(gulch::game_${G_NAME} ALIAS gulch_game_${G_NAME})
  target_include_directories(gulch_game_${G_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(gulch_game_${G_NAME} PRIVATE ${GULCH_WARNINGS})
  target_link_libraries(gulch_game_${G_NAME} PUBLIC ${G_PUBLIC_LIBS} PRIVATE ${G_PRIVATE_LIBS})
  set_property(GLOBAL APPEND PROPERTY GULCH_WHOLE_LIBRARIES gulch_game_${G_NAME})
endfunction()

# Every registered engine module and game library, in registration order
# (engine floor first): what a binary running the whole game links whole.
function(gulch_registered_libraries out)
  get_property(libs GLOBAL PROPERTY GULCH_WHOLE_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# Links libraries whole: declared types register themselves from static
# initialisers that nothing references, which a plain static link would drop.
function(gulch_link_whole target)
  foreach(lib ${ARGN})
    if(NOT TARGET ${lib})
      target_link_libraries(${target} PRIVATE ${lib})
      continue()
    endif()
    get_target_property(real ${lib} ALIASED_TARGET)
    if(NOT real)
      set(real ${lib})
    endif()
    target_link_libraries(${target} PRIVATE ${real})
    get_target_property(type ${real} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      # One option per library: CMake de-duplicates repeated link options.
      target_link_options(${target} PRIVATE "LINKER:--whole-archive,$<TARGET_FILE:${real}>,--no-whole-archive")
    endif()
  endforeach()
endfunction()

# gulch_test(NAME <name> SOURCES ... LIBS ... [USES_GL])
# A GoogleTest executable whose cases are registered with ctest one by one. USES_GL marks
# executables that open GL contexts: the system's GL driver is unloaded before exit with its
# allocations still held, which the leak checker of a sanitizer build cannot tell from ours, so
# those executables run with leak checks off (every other sanitizer check stays on).
function(gulch_test)
  cmake_parse_arguments(T "USES_GL" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_options(${T_NAME} PRIVATE ${GULCH_WARNINGS})
  gulch_link_whole(${T_NAME} ${T_LIBS})
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main)
  set(env "")
  set(timeout 120)
  if(GULCH_SANITIZE AND T_USES_GL)
    set(env ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Under qemu-user everything runs several times slower; tests that measure real-time pacing
    # or open SDL windows adapt themselves (GULCH_EMULATED).
    set(timeout 900)
    set(env ENVIRONMENT "GULCH_EMULATED=1")
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 300 PROPERTIES TIMEOUT ${timeout} ${env})
endfunction()

# gulch_bench(NAME <name> SOURCES ... LIBS ...)
function(gulch_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  # Every benchmark counts heap allocations the same way: each malloc-family call.
  add_executable(${B_NAME} ${B_SOURCES} ${PROJECT_SOURCE_DIR}/bench/common/malloc_count.cpp)
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/bench/common)
  target_compile_options(${B_NAME} PRIVATE ${GULCH_WARNINGS})
  gulch_link_whole(${B_NAME} ${B_LIBS})
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY GULCH_BENCHMARKS ${B_NAME})
endfunction()
