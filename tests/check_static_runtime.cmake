# cmake -DBINARY=<executable> -P check_static_runtime.cmake
#
# Fails when the executable loads gRPC, protobuf, absl, RE2 or OpenSSL as
# shared libraries: brovin links them in for its start-up time, and one shared
# copy reaching the link (a PkgConfig:: target instead of brovin::runtime)
# would undo that silently.
execute_process(COMMAND readelf -d ${BINARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${BINARY}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[([^]]+)\\]" needed "${dynamic}")
foreach(entry IN LISTS needed)
  if(entry MATCHES "lib(grpc|gpr|upb|address_sorting|cares|protobuf|absl_|re2|ssl|crypto)")
    message(FATAL_ERROR "${BINARY} loads a shared runtime library: ${entry}")
  endif()
endforeach()
message(STATUS "no shared runtime library in ${BINARY}")
