#ifndef BROVIN_ROBOT_LIBS_CONFIGURE_GRPC_ENDPOINT_H_
#define BROVIN_ROBOT_LIBS_CONFIGURE_GRPC_ENDPOINT_H_

// A gRPC endpoint of the platform and the routine that turns it into a client
// connection.
//
//   GrpcEndpoint endpoint{"dns:aptly.example.internal:443", /*secure=*/true};
//   util::Result<std::shared_ptr<grpc::Channel>> channel = endpoint.GetGrpcConnection();
//
// The connection is lazy: creating it contacts nobody, so an unresolvable or
// unreachable host, a refused connection or a failed TLS verification shows
// up as the first call's status, not here.

#include <memory>
#include <string>
#include <string_view>

#include <grpcpp/channel.h>
#include <grpcpp/support/status.h>

#include "util/error.h"

namespace brovin::configure {

// The system CA bundle, read as PEM.
inline constexpr std::string_view kCaBundlePath = "/etc/ssl/certs/ca-certificates.crt";

// Passed and stored by value.
struct GrpcEndpoint {
  // gRPC target: host and port, optionally preceded by a resolver scheme
  // ("dns:"). A target without a scheme is resolved through DNS as well.
  std::string target;
  // true: TLS, the server verified against the CA bundle for the host of the
  // target; false: plaintext HTTP/2.
  bool secure = false;

  // Creates a client connection to `target` with the transport credentials as
  // the only option (no timeout, no blocking, no keepalive, no interceptors).
  //
  // When `secure`, the CA bundle at `ca_bundle_path` is read anew on every
  // call and must hold at least one PEM certificate; otherwise the error is
  //   "unable to load ca-certificates: <cause>"
  // The cause names the file and why: "open <path>: <system error>",
  // "read <path>: <system error>" (a directory: "Is a directory"),
  // "<path>: not a regular file" (a FIFO, a device: never opened for a
  // blocking or endless read), "<path>: larger than 64 MiB",
  // "<path>: holds a NUL byte" (gRPC would read the text only up to it), or
  // "<path>: no PEM certificate found". Only the first certificate is
  // decoded here; the text goes to gRPC as it is.
  // When not `secure`, the bundle is not read.
  //
  // When the gRPC runtime rejects the target (it does not parse, or names no
  // usable resolver), the error is "failed to dial gRPC server: <cause>".
  //
  // The caller owns the returned connection. Thread-safe; keeps no state.
  util::Result<std::shared_ptr<grpc::Channel>> GetGrpcConnection(
      std::string_view ca_bundle_path = kCaBundlePath) const;
};

// The error of a failed call: "rpc error: code = <Code> desc = <message>",
// with the code's name as in google.rpc.Code written in upper camel case
// ("Unavailable", "PermissionDenied"). REQUIRES: !status.ok().
util::Error StatusError(const grpc::Status& status);

}  // namespace brovin::configure

#endif  // BROVIN_ROBOT_LIBS_CONFIGURE_GRPC_ENDPOINT_H_
