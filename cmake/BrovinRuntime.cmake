# brovin::runtime: gRPC, protobuf, absl, RE2 and OpenSSL.
#
# Libraries and tests link them shared (fast to link). An executable marked
# with brovin_static_runtime(<target>) gets Debian's static archives instead:
# start-up of a program carrying the generated code of every schema file is
# dominated by dynamic relocation and symbol binding of those libraries.
#
# Link these libraries only through brovin::runtime (never PkgConfig::GRPCPP
# and friends directly): a shared copy reaching a static executable would load
# the runtime twice.
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)

# The static link line: pkg-config's order, archives by full path, system
# libraries (libc, libdl, libpthread, librt, libatomic) left shared. A link
# group lets the archives refer to each other in any order.
execute_process(
  COMMAND ${PKG_CONFIG_EXECUTABLE} --static --libs-only-l grpc++ protobuf re2 openssl
  OUTPUT_VARIABLE _brovin_static_flags OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(_brovin_static_flags UNIX_COMMAND "${_brovin_static_flags}")
set(_brovin_static_archives)
set(_brovin_system_libs)
foreach(flag IN LISTS _brovin_static_flags)
  string(REGEX REPLACE "^-l" "" name "${flag}")
  if(name MATCHES "^(c|m|dl|rt|pthread|atomic)$")
    list(APPEND _brovin_system_libs ${flag})
    continue()
  endif()
  find_library(BROVIN_STATIC_${name} NAMES lib${name}.a NO_CACHE)
  if(NOT BROVIN_STATIC_${name})
    message(FATAL_ERROR "static archive lib${name}.a not found")
  endif()
  list(APPEND _brovin_static_archives ${BROVIN_STATIC_${name}})
endforeach()
list(REMOVE_DUPLICATES _brovin_static_archives)
list(REMOVE_DUPLICATES _brovin_system_libs)
find_package(Threads REQUIRED)

add_library(brovin_runtime_static INTERFACE)
target_link_libraries(brovin_runtime_static INTERFACE
  "-Wl,--start-group" ${_brovin_static_archives} "-Wl,--end-group"
  ${_brovin_system_libs} Threads::Threads)
target_include_directories(brovin_runtime_static SYSTEM INTERFACE
  ${GRPCPP_INCLUDE_DIRS} ${PROTOBUF_INCLUDE_DIRS} ${RE2_INCLUDE_DIRS} ${OPENSSL_INCLUDE_DIRS})

add_library(brovin_runtime_shared INTERFACE)
target_link_libraries(brovin_runtime_shared INTERFACE
  PkgConfig::GRPCPP PkgConfig::PROTOBUF PkgConfig::RE2 PkgConfig::OPENSSL)

# The choice is made by the target being linked (the head of the link).
set(_brovin_static "$<BOOL:$<TARGET_PROPERTY:BROVIN_STATIC_RUNTIME>>")
add_library(brovin_runtime INTERFACE)
target_link_libraries(brovin_runtime INTERFACE
  "$<${_brovin_static}:brovin_runtime_static>"
  "$<$<NOT:${_brovin_static}>:brovin_runtime_shared>")
add_library(brovin::runtime ALIAS brovin_runtime)

# Links brovin::runtime's static archives into the executable <target>.
function(brovin_static_runtime target)
  set_target_properties(${target} PROPERTIES BROVIN_STATIC_RUNTIME ON)
endfunction()
