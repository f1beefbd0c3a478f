# Schema units: generated code of .proto files, each file compiled once per
# build tree.
#
# brovin_schema_unit(<unit> ROOT <dir> [IMPORTS <dir>...] [DEPENDS <unit>...]
#                    FILES <path.proto>... [RECORDS <path.proto>...]
#                    [GRPC <path.proto>...] [ROWS <target>])
#
# Compiles each .proto under ROOT (paths relative to ROOT, which are also the
# files' import paths and descriptor names) with protoc into the unit. The
# unit is an INTERFACE target that links the static archive of its generated
# code whole: every file of the unit, and of the units it DEPENDS on (the
# units whose files it imports), is registered in the generated pool of any
# program that links it, whether or not code there refers to the file. The
# objects live in that one archive only; libraries that use a unit link the
# unit, never copy it.
#
# GRPC names the files (among FILES) whose services our code calls or serves:
# only they get gRPC stubs (x.grpc.pb.*). Every other file's services stay in
# its descriptor.
#
# RECORDS are record schema files: compiled like FILES, and also run through
# protoc-gen-orm, which writes x.orm.pb.h/.cc (row types and conversions).
# Those go to the library ROWS, linked with the record runtime (brovin_orm)
# and, like a unit, whole: each file's record table joins the list of record
# tables when the program starts, whether or not code names the file.
# A record file's optional hooks header x.orm_hooks.h and filters header
# x_filters.h are looked up beside the schema file; the filters' sources are
# added to ROWS by their own directory (schemas/cloud).
#
# IMPORTS are further proto roots holding files that another unit compiles
# (e.g. test schemas importing the platform's schemas).
#
# Generated sources go to ${BROVIN_GEN_DIR} only.
#
# With BUILD_SHARED_LIBS the code of a unit (and of ROWS) is a shared library
# instead, each file in that one shared object whatever links it. A target
# linking a unit then links without --as-needed (the toolchain's default
# here), so that a unit no code of the program refers to is still loaded.
function(brovin_schema_unit unit)
  cmake_parse_arguments(ARG "" "ROOT;ROWS" "FILES;RECORDS;GRPC;IMPORTS;DEPENDS" ${ARGN})
  set(gen ${BROVIN_GEN_DIR})
  set(import_flags)
  foreach(dir IN LISTS ARG_IMPORTS)
    list(APPEND import_flags --proto_path=${dir})
  endforeach()
  foreach(proto IN LISTS ARG_GRPC)
    if(NOT proto IN_LIST ARG_FILES)
      message(FATAL_ERROR "${unit}: GRPC file ${proto} is not among its FILES")
    endif()
  endforeach()

  set(sources)
  foreach(proto IN LISTS ARG_FILES ARG_RECORDS)
    string(REGEX REPLACE "\\.proto$" "" stem "${proto}")
    set(outs ${gen}/${stem}.pb.cc ${gen}/${stem}.pb.h)
    set(grpc_flags)
    if(proto IN_LIST ARG_GRPC)
      list(APPEND outs ${gen}/${stem}.grpc.pb.cc ${gen}/${stem}.grpc.pb.h)
      set(grpc_flags --grpc_out=${gen} --plugin=protoc-gen-grpc=${BROVIN_GRPC_CPP_PLUGIN})
    endif()
    add_custom_command(
      OUTPUT ${outs}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
      COMMAND ${BROVIN_PROTOC} --proto_path=${ARG_ROOT} ${import_flags}
              --cpp_out=${gen} ${grpc_flags} ${proto}
      DEPENDS ${ARG_ROOT}/${proto}
      WORKING_DIRECTORY ${ARG_ROOT}
      COMMENT "protoc ${proto}"
      VERBATIM)
    list(FILTER outs INCLUDE REGEX "\\.cc$")
    list(APPEND sources ${outs})
  endforeach()

  add_library(${unit}_code ${sources})
  target_include_directories(${unit}_code PUBLIC ${gen})
  target_link_libraries(${unit}_code PUBLIC ${ARG_DEPENDS} brovin::runtime)
  _brovin_generated_code_options(${unit}_code)

  add_library(${unit} INTERFACE)
  _brovin_link_whole(${unit} ${unit}_code)
  target_link_libraries(${unit} INTERFACE ${ARG_DEPENDS})
  target_include_directories(${unit} INTERFACE ${gen})
  target_compile_features(${unit} INTERFACE cxx_std_20)

  set(files ${ARG_FILES} ${ARG_RECORDS})
  set_target_properties(${unit} PROPERTIES
    BROVIN_SCHEMA_ROOT "${ARG_ROOT}"
    BROVIN_SCHEMA_FILES "${files}")

  if(ARG_RECORDS)
    if(NOT ARG_ROWS)
      message(FATAL_ERROR "${unit}: RECORDS need ROWS <target>")
    endif()
    set(row_sources)
    foreach(proto IN LISTS ARG_RECORDS)
      string(REGEX REPLACE "\\.proto$" "" stem "${proto}")
      # The plugin is built with the project's sanitizers; its exit-time
      # leak report would fail the build step, not a test.
      add_custom_command(
        OUTPUT ${gen}/${stem}.orm.pb.cc ${gen}/${stem}.orm.pb.h
        COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                ${BROVIN_PROTOC} --proto_path=${ARG_ROOT} ${import_flags}
                --plugin=protoc-gen-orm=$<TARGET_FILE:protoc-gen-orm>
                --orm_out=${gen} ${proto}
        DEPENDS ${ARG_ROOT}/${proto} protoc-gen-orm
        WORKING_DIRECTORY ${ARG_ROOT}
        COMMENT "protoc-gen-orm ${proto}"
        VERBATIM)
      list(APPEND row_sources ${gen}/${stem}.orm.pb.cc)
    endforeach()
    # Row types and conversions are our generator's code: compiled like the
    # rest of our code (warnings aside), sanitizers included.
    add_library(${ARG_ROWS}_code ${row_sources})
    target_include_directories(${ARG_ROWS}_code PUBLIC ${gen} PRIVATE ${ARG_ROOT})
    target_link_libraries(${ARG_ROWS}_code PUBLIC ${unit} brovin_orm)
    target_compile_options(${ARG_ROWS}_code PRIVATE -w)
    add_library(${ARG_ROWS} INTERFACE)
    _brovin_link_whole(${ARG_ROWS} ${ARG_ROWS}_code)
    target_link_libraries(${ARG_ROWS} INTERFACE ${unit} brovin_orm)
  endif()
endfunction()

# The INTERFACE target <target> links all of the library <code>.
function(_brovin_link_whole target code)
  if(BUILD_SHARED_LIBS)
    target_link_libraries(${target} INTERFACE ${code})
    target_link_options(${target} INTERFACE LINKER:--no-as-needed)
  else()
    target_link_libraries(${target} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${code}>")
  endif()
endfunction()

# brovin_schema_descriptor_set(<name> UNITS <unit>...)
#
# ${BROVIN_GEN_DIR}/<name>.desc: a FileDescriptorSet of every file of the
# units and their imports, for tools that decode the messages. All units must
# share one proto root.
function(brovin_schema_descriptor_set name)
  cmake_parse_arguments(ARG "" "" "UNITS" ${ARGN})
  set(files)
  set(root)
  foreach(unit IN LISTS ARG_UNITS)
    get_target_property(unit_files ${unit} BROVIN_SCHEMA_FILES)
    get_target_property(root ${unit} BROVIN_SCHEMA_ROOT)
    list(APPEND files ${unit_files})
  endforeach()
  list(TRANSFORM files PREPEND ${root}/ OUTPUT_VARIABLE inputs)
  add_custom_command(
    OUTPUT ${BROVIN_GEN_DIR}/${name}.desc
    COMMAND ${BROVIN_PROTOC} --proto_path=${root} --include_imports
            --descriptor_set_out=${BROVIN_GEN_DIR}/${name}.desc ${files}
    DEPENDS ${inputs}
    WORKING_DIRECTORY ${root}
    COMMENT "descriptor set ${name}.desc"
    VERBATIM)
  add_custom_target(${name}_descriptor_set ALL DEPENDS ${BROVIN_GEN_DIR}/${name}.desc)
endfunction()

# protoc's output is not our code: no project warnings. In the sanitizer and
# fuzz trees it is compiled without instrumentation and without optimisation,
# which costs a fraction of an instrumented build (a large schema file: about
# 8 CPU-seconds against 74). Our code that calls it stays instrumented, and
# the sanitizer runtime still watches every allocation.
function(_brovin_generated_code_flags target)
  target_compile_options(${target} PRIVATE -w)
  if(BROVIN_SANITIZE OR BROVIN_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -O0 -g0 -fno-sanitize=all)
  endif()
endfunction()

function(_brovin_generated_code_options target)
  _brovin_generated_code_flags(${target})
  # Most of the compile time of a small schema file is the protobuf headers:
  # every unit shares one precompiled header of them (about 30% less CPU
  # for a unit's generated code).
  if(BROVIN_SCHEMA_PCH)
    if(NOT TARGET brovin_schema_pch)
      file(WRITE ${BROVIN_GEN_DIR}/schema_pch.cc "")
      add_library(brovin_schema_pch STATIC ${BROVIN_GEN_DIR}/schema_pch.cc)
      target_link_libraries(brovin_schema_pch PRIVATE brovin::runtime)
      _brovin_generated_code_flags(brovin_schema_pch)
      target_precompile_headers(brovin_schema_pch PRIVATE
        <google/protobuf/generated_message_reflection.h>
        <google/protobuf/generated_message_util.h>
        <google/protobuf/message.h>
        <google/protobuf/repeated_field.h>
        <google/protobuf/extension_set.h>
        <google/protobuf/unknown_field_set.h>
        <google/protobuf/wire_format.h>
        <google/protobuf/reflection_ops.h>
        <google/protobuf/descriptor.h>
        <google/protobuf/io/coded_stream.h>
        <google/protobuf/arena.h>)
    endif()
    target_precompile_headers(${target} REUSE_FROM brovin_schema_pch)
  endif()
endfunction()
