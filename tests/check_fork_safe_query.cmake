# cmake -DLIBRARY=<brovin_query library> -P check_fork_safe_query.cmake
#
# Fails when the query library starts a guarded function-local static or calls
# into ICU other than u_tolower (which reads constant data): it runs in
# processes that fork, and a child forked while another thread was inside a
# static's initializer, or held ICU's global lock, would wait for that thread
# for ever. Shared data is made by compare-and-swap or at build time instead.
execute_process(COMMAND nm -C --undefined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(found)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^ *U +" "" symbol "${line}")
  if(symbol MATCHES "__cxa_guard_acquire"
     OR (symbol MATCHES "^icu_[0-9]+::|^u[a-z]*_[A-Za-z0-9]+_[0-9]+$" AND NOT symbol MATCHES "^u_tolower_[0-9]+$"))
    list(APPEND found "${symbol}")
  endif()
endforeach()
if(found)
  list(REMOVE_DUPLICATES found)
  message(FATAL_ERROR "${LIBRARY} uses what a forked child could find held: ${found}")
endif()
message(STATUS "no guarded static and no ICU lock in ${LIBRARY}")
