# The project's warnings, set target by target, and warnings as errors only
# where asked: the test command turns GAS_WERROR on, so that no warning lands;
# a user's build, or a newer compiler that warns of more, is never stopped by one.
option(GAS_WERROR "Treat the compiler's warnings as errors" OFF)
set(CMAKE_COMPILE_WARNING_AS_ERROR ${GAS_WERROR})

# Gives each target named the project's warnings (and GAS_EXTRA_WARNINGS, where
# a build sets it).
function(gas_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wextra ${GAS_EXTRA_WARNINGS})
  endforeach()
endfunction()
