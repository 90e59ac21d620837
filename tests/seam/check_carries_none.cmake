# Checks that static libraries define none of a set of symbols:
#   cmake -DNM=<nm> -DLIBRARIES=<lib.a;...> -DPATTERN=<regex> -P check_carries_none.cmake
#
# PATTERN is matched against each defined symbol's demangled name. On a match
# the symbols found are listed, each under its library, and the check fails.

if(NOT NM OR NOT LIBRARIES OR NOT PATTERN)
  message(FATAL_ERROR "check_carries_none.cmake needs -DNM, -DLIBRARIES and -DPATTERN")
endif()

set(found)
foreach(library IN LISTS LIBRARIES)
  if(NOT EXISTS "${library}")
    message(FATAL_ERROR "check_carries_none.cmake: no library ${library}")
  endif()
  execute_process(
    COMMAND "${NM}" --defined-only -C "${library}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE nm_errors
    RESULT_VARIABLE nm_status)
  if(NOT nm_status EQUAL 0)
    message(FATAL_ERROR "check_carries_none.cmake: ${NM} --defined-only -C ${library} failed (${nm_status}): ${nm_errors}")
  endif()
  # Lines are "0000000000000150 T name", with archive member headers and
  # blank lines between.
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
      continue()
    endif()
    set(symbol "${CMAKE_MATCH_1}")
    if(symbol MATCHES "${PATTERN}")
      list(APPEND found "${library}: ${symbol}")
    endif()
  endforeach()
endforeach()

if(found)
  list(REMOVE_DUPLICATES found)
  message(NOTICE "Defined where they must not be:")
  foreach(entry IN LISTS found)
    message(NOTICE "  ${entry}")
  endforeach()
  message(FATAL_ERROR "The libraries carry symbols matching ${PATTERN}.")
endif()
