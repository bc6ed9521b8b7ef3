# Runs a command that must be refused: it has to exit with a non-zero code of its own (a crash
# does not count) and print a line matching EXPECT.
#   cmake -DEMULATOR=a|b -DEXE=path -DARGS=x|y -DEXPECT=regex -P expect_failure.cmake
# Lists are joined with '|' because ctest splits arguments on ';'.
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${emulator} ${EXE} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "expected a refusal, but the program ended abnormally (${rc})\n${out}${err}")
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "expected a refusal, but the program exited 0\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "exit ${rc} as expected, but no line matches '${EXPECT}':\n${out}${err}")
endif()
