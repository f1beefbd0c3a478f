# brovin::runtime: gRPC, protobuf, absl, RE2 and OpenSSL.
#
# Libraries and tests link them shared (fast to link). An executable marked
# with brovin_static_runtime(<target>) gets Debian's static archives instead:
# start-up of a program carrying the generated code of every schema file was
# dominated by dynamic relocation and symbol binding of those libraries.
#
# Link these libraries only through brovin::runtime (never PkgConfig::GRPCPP
# and friends directly): a shared copy reaching a static executable would load
# the runtime twice.
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)

# The static link line: pkg-config's order, archives by full path, system
# libraries (libc, libdl, libpthread, librt, libatomic) by name, so that the
# link of the executable decides how they come in. A link group lets the
# archives refer to each other in any order.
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

# Links brovin::runtime's static archives into the executable <target>, and
# with them libstdc++ and libc: the program is one static position-independent
# image (-static-pie). The loader then has no library to map and no symbol to
# look up; what is left of start-up is relocating the image's own pointers
# (vtables, descriptor and OpenSSL tables: about 52,000 with today's schema
# files), which keeps address randomisation. Packed relative
# relocations (DT_RELR, read by glibc 2.36) shrink that table from 1.2 MB to
# 12 KB. Section garbage collection drops what nothing references (Debian's
# archives are built with a section per function); the registration of the
# generated code stays, as it is reached from the initialisers. It does not
# change start-up time but lowers peak memory by about 0.6 MiB. Sanitizer and
# fuzz builds need the shared sanitizer runtime and keep the runtime archives
# only.
#
# ld warns that getaddrinfo, gethostbyname, getservbyname and dlopen in a
# static program need glibc's shared modules at run time. The static libc
# answers "files" and "dns" (the hosts file, /etc/resolv.conf) itself; only
# other sources named in /etc/nsswitch.conf would load a module of the
# installed glibc. gRPC resolves names with c-ares, which reads the hosts file
# and resolv.conf on its own.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" BROVIN_LINKER_HAS_RELR)
# With BUILD_SHARED_LIBS our libraries load the shared runtime, and so does
# the executable (no static link): one copy of each library in the process.
function(brovin_static_runtime target)
  if(BUILD_SHARED_LIBS)
    return()
  endif()
  set_target_properties(${target} PROPERTIES BROVIN_STATIC_RUNTIME ON)
  if(BROVIN_SANITIZE OR BROVIN_BUILD_FUZZ)
    return()
  endif()
  target_link_options(${target} PRIVATE -static-pie LINKER:--gc-sections)
  if(BROVIN_LINKER_HAS_RELR)
    target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
  endif()
endfunction()
