#include "robot-libs/configure/grpc_endpoint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

namespace brovin::configure {
namespace {

using util::Error;
using util::Result;

Error SystemError(std::string_view op, std::string_view path, int err) {
  std::string text(op);
  text += ' ';
  text += path;
  text += ": ";
  text += std::strerror(err);
  return Error(std::move(text));
}

// A CA bundle larger than this is refused: the system bundle is about
// 200 KiB, and an endless or huge file must not exhaust memory.
constexpr std::size_t kMaxBundleBytes = std::size_t{64} << 20;

// Closes the descriptor on every path out.
struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

// The whole of the regular file at `path`, or why it cannot be read.
// Opened without blocking, so that a FIFO with no writer is refused at once
// instead of hanging the open; devices and other special files are refused
// too, as their content may be endless.
Result<std::string> ReadBundleFile(std::string_view path) {
  const std::string name(path);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return SystemError("open", path, errno);
  FileCloser closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return SystemError("stat", path, errno);
  // A directory keeps the error a read of it gives.
  if (S_ISDIR(st.st_mode)) return SystemError("read", path, EISDIR);
  if (!S_ISREG(st.st_mode)) return Error(name + ": not a regular file");
  auto too_large = [&] {
    return Error(name + ": larger than " + std::to_string(kMaxBundleBytes >> 20) + " MiB");
  };
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxBundleBytes) return too_large();
  std::string contents;
  contents.reserve(static_cast<std::size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return SystemError("read", path, errno);
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (contents.size() + static_cast<std::size_t>(n) > kMaxBundleBytes) return too_large();
    contents.append(buf, static_cast<std::size_t>(n));
  }
  return contents;
}

// Whether OpenSSL finds a PEM certificate in `pem` (blocks of other kinds
// before it are skipped, as gRPC skips them when it loads its roots). Only
// the first certificate is decoded: gRPC decodes them all again, and with no
// certificate at all it would fall back silently to other roots, so an empty
// set is refused before it gets there.
bool HasCertificate(const std::string& pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));  // size <= kMaxBundleBytes
  if (bio == nullptr) return false;
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  const bool found = cert != nullptr;
  X509_free(cert);
  BIO_free(bio);
  // A failed read leaves "no start line" on this thread's error queue; gRPC's
  // TLS code reads that queue later.
  ERR_clear_error();
  return found;
}

Result<std::string> LoadCaBundle(std::string_view path) {
  Result<std::string> pem = ReadBundleFile(path);
  if (!pem.ok()) return std::move(pem).error();
  // gRPC takes the roots as a C string: it would silently drop everything
  // from the first NUL on, and with it the certificates there.
  if (pem->find('\0') != std::string::npos) return Error(std::string(path) + ": holds a NUL byte");
  if (!HasCertificate(*pem)) return Error(std::string(path) + ": no PEM certificate found");
  return pem;
}

const char* CodeName(grpc::StatusCode code) {
  switch (code) {
    case grpc::StatusCode::OK: return "OK";
    case grpc::StatusCode::CANCELLED: return "Canceled";
    case grpc::StatusCode::UNKNOWN: return "Unknown";
    case grpc::StatusCode::INVALID_ARGUMENT: return "InvalidArgument";
    case grpc::StatusCode::DEADLINE_EXCEEDED: return "DeadlineExceeded";
    case grpc::StatusCode::NOT_FOUND: return "NotFound";
    case grpc::StatusCode::ALREADY_EXISTS: return "AlreadyExists";
    case grpc::StatusCode::PERMISSION_DENIED: return "PermissionDenied";
    case grpc::StatusCode::RESOURCE_EXHAUSTED: return "ResourceExhausted";
    case grpc::StatusCode::FAILED_PRECONDITION: return "FailedPrecondition";
    case grpc::StatusCode::ABORTED: return "Aborted";
    case grpc::StatusCode::OUT_OF_RANGE: return "OutOfRange";
    case grpc::StatusCode::UNIMPLEMENTED: return "Unimplemented";
    case grpc::StatusCode::INTERNAL: return "Internal";
    case grpc::StatusCode::UNAVAILABLE: return "Unavailable";
    case grpc::StatusCode::DATA_LOSS: return "DataLoss";
    case grpc::StatusCode::UNAUTHENTICATED: return "Unauthenticated";
    default: return nullptr;
  }
}

}  // namespace

Result<std::shared_ptr<grpc::Channel>> GrpcEndpoint::GetGrpcConnection(
    std::string_view ca_bundle_path) const {
  std::shared_ptr<grpc::ChannelCredentials> credentials;
  if (secure) {
    Result<std::string> roots = LoadCaBundle(ca_bundle_path);
    if (!roots.ok()) return Error::Wrap("unable to load ca-certificates", std::move(roots).error());
    grpc::SslCredentialsOptions options;
    options.pem_root_certs = std::move(*roots);
    credentials = grpc::SslCredentials(options);
  } else {
    credentials = grpc::InsecureChannelCredentials();
  }
  std::shared_ptr<grpc::Channel> channel = grpc::CreateChannel(target, credentials);
  // gRPC never fails the creation itself: a target it rejects gives a channel
  // that fails every call. A fresh channel that is not idle is such a one.
  grpc_connectivity_state state = channel->GetState(/*try_to_connect=*/false);
  if (state == GRPC_CHANNEL_TRANSIENT_FAILURE || state == GRPC_CHANNEL_SHUTDOWN) {
    return Error::Wrap("failed to dial gRPC server",
                       Error("the target uri is not valid: \"" + target + "\""));
  }
  return channel;
}

Error StatusError(const grpc::Status& status) {
  std::string text = "rpc error: code = ";
  if (const char* name = CodeName(status.error_code())) {
    text += name;
  } else {
    text += "Code(" + std::to_string(static_cast<int>(status.error_code())) + ")";
  }
  text += " desc = ";
  text += status.error_message();
  return Error(std::move(text));
}

}  // namespace brovin::configure
