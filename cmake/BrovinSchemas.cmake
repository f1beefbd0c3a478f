# brovin_schema_library(<target> ROOT <dir> [IMPORTS <dir>...] FILES <path.proto>...
#                       [RECORDS <path.proto>...])
#
# Compiles each .proto under ROOT (paths relative to ROOT, which are also the
# files' import paths and descriptor names) with protoc and grpc_cpp_plugin into
# the OBJECT library <target>. An OBJECT library keeps every generated file in
# the final link: a plain static archive would let the linker drop files that
# no code references, and they would then be missing from the descriptor pool.
#
# Generated sources go to ${BROVIN_GEN_DIR} only. The target also produces
# ${BROVIN_GEN_DIR}/<target>.desc, a FileDescriptorSet of every file and its
# imports, for tools that decode the messages.
#
# RECORDS are record schema files: compiled like FILES, and also run through
# protoc-gen-orm, which writes x.orm.pb.h/.cc (row types and conversions) for
# every one of them. Those sources form the companion static library
# <target>_records, linked with the record runtime (brovin_orm); it holds
# functions only (no registration), so a static archive loses nothing. A record's
# optional hooks header x.orm_hooks.h is looked up beside the schema file.
#
# IMPORTS are further proto roots holding imported files that another library
# compiles (e.g. test schemas importing the platform's schemas).
function(brovin_schema_library target)
  cmake_parse_arguments(ARG "" "ROOT" "FILES;RECORDS;IMPORTS" ${ARGN})
  set(gen ${BROVIN_GEN_DIR})
  set(import_flags)
  foreach(dir IN LISTS ARG_IMPORTS)
    list(APPEND import_flags --proto_path=${dir})
  endforeach()
  set(sources)
  set(headers)
  set(inputs)
  foreach(proto IN LISTS ARG_FILES ARG_RECORDS)
    string(REGEX REPLACE "\\.proto$" "" stem "${proto}")
    set(outs ${gen}/${stem}.pb.cc ${gen}/${stem}.pb.h
             ${gen}/${stem}.grpc.pb.cc ${gen}/${stem}.grpc.pb.h)
    add_custom_command(
      OUTPUT ${outs}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
      COMMAND ${BROVIN_PROTOC}
              --proto_path=${ARG_ROOT} ${import_flags}
              --cpp_out=${gen}
              --grpc_out=${gen}
              --plugin=protoc-gen-grpc=${BROVIN_GRPC_CPP_PLUGIN}
              ${proto}
      DEPENDS ${ARG_ROOT}/${proto}
      WORKING_DIRECTORY ${ARG_ROOT}
      COMMENT "protoc ${proto}"
      VERBATIM)
    list(APPEND sources ${gen}/${stem}.pb.cc ${gen}/${stem}.grpc.pb.cc)
    list(APPEND inputs ${ARG_ROOT}/${proto})
  endforeach()

  # Imports are resolved by protoc; a header may include any generated header,
  # so every source waits for all of them (cheap: protoc is fast).
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC ${gen})
  target_link_libraries(${target} PUBLIC brovin::runtime)
  # Generated code: no project warnings.
  target_compile_options(${target} PRIVATE -w)

  if(ARG_RECORDS)
    set(record_sources)
    foreach(proto IN LISTS ARG_RECORDS)
      string(REGEX REPLACE "\\.proto$" "" stem "${proto}")
      # The plugin is built with the project's sanitizers; its exit-time
      # leak report would fail the build step, not a test.
      add_custom_command(
        OUTPUT ${gen}/${stem}.orm.pb.cc ${gen}/${stem}.orm.pb.h
        COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                ${BROVIN_PROTOC}
                --proto_path=${ARG_ROOT} ${import_flags}
                --plugin=protoc-gen-orm=$<TARGET_FILE:protoc-gen-orm>
                --orm_out=${gen}
                ${proto}
        DEPENDS ${ARG_ROOT}/${proto} protoc-gen-orm
        WORKING_DIRECTORY ${ARG_ROOT}
        COMMENT "protoc-gen-orm ${proto}"
        VERBATIM)
      list(APPEND record_sources ${gen}/${stem}.orm.pb.cc)
    endforeach()
    add_library(${target}_records STATIC ${record_sources})
    target_include_directories(${target}_records PUBLIC ${gen} PRIVATE ${ARG_ROOT})
    target_link_libraries(${target}_records PUBLIC ${target} brovin_orm)
    target_compile_options(${target}_records PRIVATE -w)
  endif()

  add_custom_command(
    OUTPUT ${gen}/${target}.desc
    COMMAND ${BROVIN_PROTOC} --proto_path=${ARG_ROOT} ${import_flags} --include_imports
            --descriptor_set_out=${gen}/${target}.desc ${ARG_FILES} ${ARG_RECORDS}
    DEPENDS ${inputs}
    WORKING_DIRECTORY ${ARG_ROOT}
    COMMENT "descriptor set ${target}.desc"
    VERBATIM)
  add_custom_target(${target}_descriptor_set ALL DEPENDS ${gen}/${target}.desc)
endfunction()
