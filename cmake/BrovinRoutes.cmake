# brovin_route_data(SCHEMA_ROOT <dir> FILES <path.proto>...)
#
# One protoc run over FILES (paths relative to SCHEMA_ROOT) with
# protoc-gen-orm's routes output: writes ${BROVIN_GEN_DIR}/cloud/http_routes.h
# and .cc, the google.api.http rules of all FILES as one constant route
# table. The run follows FILES and the plugin (protoc's dependency file takes
# one input only); a request message imported from elsewhere that gains its
# first field needs a touch of the file that routes it.
function(brovin_route_data)
  cmake_parse_arguments(ARG "" "SCHEMA_ROOT" "FILES" ${ARGN})
  set(gen ${BROVIN_GEN_DIR})
  set(inputs)
  foreach(proto IN LISTS ARG_FILES)
    list(APPEND inputs ${ARG_SCHEMA_ROOT}/${proto})
  endforeach()
  # The plugin is built with the project's sanitizers; its exit-time leak
  # report would fail the build step, not a test.
  add_custom_command(
    OUTPUT ${gen}/cloud/http_routes.h ${gen}/cloud/http_routes.cc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}/cloud
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${BROVIN_PROTOC}
            --proto_path=${ARG_SCHEMA_ROOT}
            --plugin=protoc-gen-orm=$<TARGET_FILE:protoc-gen-orm>
            --orm_out=routes:${gen}
            ${ARG_FILES}
    DEPENDS ${inputs} protoc-gen-orm
    WORKING_DIRECTORY ${ARG_SCHEMA_ROOT}
    COMMENT "protoc-gen-orm routes"
    VERBATIM)
endfunction()
