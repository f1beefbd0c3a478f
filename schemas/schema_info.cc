#include "schemas/schema_info.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <google/protobuf/descriptor.pb.h>

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;

std::string Gzip(const std::string& data) {
  z_stream stream{};
  // windowBits 15 + 16 selects the gzip wrapper; the header carries no name or time.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return {};
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // deflateBound guarantees room for the whole stream in one call.
  return rc == Z_STREAM_END ? out : std::string();
}

}  // namespace

std::string EnumText(const pb::EnumDescriptor& type, int number) {
  if (const pb::EnumValueDescriptor* value = type.FindValueByNumber(number)) {
    return value->name();
  }
  return std::to_string(number);
}

std::vector<int> IndexPath(const pb::Descriptor& message) {
  std::vector<int> path;
  for (const pb::Descriptor* d = &message; d != nullptr; d = d->containing_type()) {
    path.push_back(d->index());
  }
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<int> IndexPath(const pb::EnumDescriptor& type) {
  std::vector<int> path;
  if (type.containing_type() != nullptr) path = IndexPath(*type.containing_type());
  path.push_back(type.index());
  return path;
}

std::string SerializedDescriptor(const pb::FileDescriptor& file) {
  pb::FileDescriptorProto proto;
  // The same form protoc embeds in the generated code (no json_name fields).
  file.CopyTo(&proto);
  return proto.SerializeAsString();
}

const std::string& CompressedDescriptor(const pb::FileDescriptor& file) {
  // One entry per file, created under the lock and never removed, so the
  // returned reference stays valid; the bytes are computed only once.
  static std::mutex mu;
  static auto* cache = new std::map<const pb::FileDescriptor*, std::unique_ptr<const std::string>>();
  std::lock_guard<std::mutex> lock(mu);
  auto& slot = (*cache)[&file];
  if (!slot) slot = std::make_unique<const std::string>(Gzip(SerializedDescriptor(file)));
  return *slot;
}

}  // namespace brovin::schemas
