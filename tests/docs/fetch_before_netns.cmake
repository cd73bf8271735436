# A script that enters a network namespace of its own (unshare --net, only the loopback interface up) can
# reach no package mirror from there on: every package installation or fetch (apt-get, scripts/setup, the
# libraries' builds from Debian's sources) comes before. scripts/test-windows, the README's Windows section
# after scripts/build-windows, installs the packages of the Linux build it makes (scripts/setup) itself.
# Fails, naming the script and the step, when one of these no longer holds.
# Input variables: SOURCE_DIR (the clone).
# Commands, not texts naming them (a message's "apt-get install wine64" hint).
set(fetches "(^|\n|[;&|] *|retry +)apt-get |scripts/(setup|linux-deps|windows-deps)\"|install_missing ")
file(GLOB scripts "${SOURCE_DIR}/scripts/*")
set(checked 0)
foreach(script IN LISTS scripts)
  file(READ "${script}" text)
  string(FIND "${text}" "unshare --net" at)
  if(at EQUAL -1)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  string(SUBSTRING "${text}" ${at} -1 after)
  # Comments may name the steps.
  string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" after "${after}")
  if(after MATCHES "${fetches}")
    string(REGEX REPLACE "^[;&| \n]*(.*[^\"])\"?$" "\\1" step "${CMAKE_MATCH_0}")
    message(FATAL_ERROR "${script} fetches inside its network namespace: ${step}")
  endif()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no script of ${SOURCE_DIR}/scripts enters a network namespace: this check is stale")
endif()

file(READ "${SOURCE_DIR}/scripts/test-windows" windows)
string(FIND "${windows}" "unshare --net" at)
string(SUBSTRING "${windows}" 0 ${at} before)
foreach(step scripts/setup scripts/linux-deps)
  string(FIND "${before}" "${step}\"" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "scripts/test-windows does not run ${step} before its network namespace")
  endif()
endforeach()
