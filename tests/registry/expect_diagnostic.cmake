# Compiles one case of mismatched_entry.cpp and passes when the compiler
# refuses it with the expected diagnostic (not merely with any error).
string(REPLACE "|" ";" _inc "${INCLUDES}")
set(_flags)
foreach(d ${_inc})
  list(APPEND _flags -I${d})
endforeach()
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -DREGISTRY_CASE=${CASE} -DUDF_MODULE=Udflib ${_flags} ${SRC}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "case ${CASE} compiled, expected a failure naming ${EXPECT}")
endif()
string(FIND "${err}" "${EXPECT}" pos)
if(pos EQUAL -1)
  message(FATAL_ERROR "case ${CASE} failed without naming ${EXPECT}:\n${err}")
endif()
