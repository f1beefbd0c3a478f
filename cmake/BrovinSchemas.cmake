# brovin_schema_library(<target> ROOT <dir> FILES <path.proto>...)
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
function(brovin_schema_library target)
  cmake_parse_arguments(ARG "" "ROOT" "FILES" ${ARGN})
  set(gen ${BROVIN_GEN_DIR})
  set(sources)
  set(headers)
  set(inputs)
  foreach(proto IN LISTS ARG_FILES)
    string(REGEX REPLACE "\\.proto$" "" stem "${proto}")
    set(outs ${gen}/${stem}.pb.cc ${gen}/${stem}.pb.h
             ${gen}/${stem}.grpc.pb.cc ${gen}/${stem}.grpc.pb.h)
    add_custom_command(
      OUTPUT ${outs}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
      COMMAND ${BROVIN_PROTOC}
              --proto_path=${ARG_ROOT}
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

  add_custom_command(
    OUTPUT ${gen}/${target}.desc
    COMMAND ${BROVIN_PROTOC} --proto_path=${ARG_ROOT} --include_imports
            --descriptor_set_out=${gen}/${target}.desc ${ARG_FILES}
    DEPENDS ${inputs}
    WORKING_DIRECTORY ${ARG_ROOT}
    COMMENT "descriptor set ${target}.desc"
    VERBATIM)
  add_custom_target(${target}_descriptor_set ALL DEPENDS ${gen}/${target}.desc)
endfunction()
