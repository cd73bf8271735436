# Compiles the fixture's held list (syntax only): with SAYS set the type says what it owns and the source
# compiles; without, the compiler refuses it, naming the missing HeldItem.
if(SAYS)
  set(define -DSAYS_WHAT_IT_OWNS)
endif()
execute_process(
  COMMAND ${COMPILER} -std=c++23 -fsyntax-only ${define} -I${SOURCE} ${FIXTURE}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(SAYS)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "A held list of a type that says what it owns did not compile:\n${err}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "A held list of a type that does not say what it owns compiled")
else()
  string(FIND "${err}" "HeldItem" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "The held list failed to compile for another reason:\n${err}")
  endif()
endif()
