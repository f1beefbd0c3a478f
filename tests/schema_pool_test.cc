// The deploy and identifier schemas as the generated pool sees them.

#include <zlib.h>

#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>

#include "cloud/deploy.pb.h"
#include "schemas/schema_info.h"
#include "tests/schema_checks.h"
#include "utils/address.pb.h"
#include "utils/service_version.pb.h"
#include "utils/uuid.pb.h"

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;
using ::testing::ElementsAre;

const pb::FileDescriptor* FindFile(const std::string& path) {
  return pb::DescriptorPool::generated_pool()->FindFileByName(path);
}

// Window bits 15 + 16 tell zlib to accept only a gzip wrapper. A failure returns marker text
// instead of bytes, so a comparison prints it.
std::string Gunzip(const std::string& gz) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return "<init failed>";
  std::string out;
  char buf[4096];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  stream.avail_in = static_cast<uInt>(gz.size());
  int rc = Z_OK;
  // Each pass fills up to 4096 bytes and appends what was written (4096 minus what remains). For
  // example, 10000 output bytes take passes of 4096, 4096 and 1808. Z_STREAM_END or any error code
  // ends the loop.
  while (rc == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buf);
    stream.avail_out = sizeof buf;
    rc = inflate(&stream, Z_NO_FLUSH);
    out.append(buf, sizeof buf - stream.avail_out);
  }
  inflateEnd(&stream);
  return rc == Z_STREAM_END ? out : "<bad stream>";
}

// The counts follow ExpectSchemaFile: messages and enums include nested ones, and map entries
// count as messages.
TEST(SchemaPoolTest, FilesHaveTheirCounts) {
  const test::SchemaFileExpectation files[] = {
      {"cloud/deploy.proto", "deploy", {"google/protobuf/empty.proto"}, 5, 2, 5},
      {"utils/uuid.proto", "utils", {}, 2, 0, 0},
      {"utils/address.proto", "utils", {}, 4, 0, 0},
      {"utils/service_version.proto", "utils", {"google/protobuf/descriptor.proto"}, 1, 0, 0, 1},
  };
  // Each row runs under a trace of its path, so a failure names the file. An ASSERT inside the
  // helper only leaves the helper, so a missing file does not stop the rows after it.
  for (const auto& file : files) test::ExpectSchemaFile(file);
}

// Each name has the form "/package.Service/Method", the path gRPC sends for a call. The expected
// order is the services' declaration order in the file.
TEST(SchemaPoolTest, DeployMethodsHaveTheirFullNames) {
  const pb::FileDescriptor* file = FindFile("cloud/deploy.proto");
  ASSERT_NE(file, nullptr);
  std::vector<std::string> names;
  for (int s = 0; s < file->service_count(); ++s) {
    const pb::ServiceDescriptor* service = file->service(s);
    ASSERT_EQ(service->method_count(), 1);
    const pb::MethodDescriptor* method = service->method(0);
    EXPECT_EQ(method->output_type()->full_name(), "google.protobuf.Empty");
    EXPECT_FALSE(method->client_streaming() || method->server_streaming());
    names.push_back("/" + service->full_name() + "/" + method->name());
  }
  EXPECT_THAT(names, ElementsAre("/deploy.BrovinToJumpService/TriggerDeployToJump",
                                 "/deploy.JumpToCloudService/TriggerDeployToCloud",
                                 "/deploy.BrovinToAptlyService/TriggerDeployToAptly",
                                 "/deploy.BrovinToAptlyNewService/TriggerDeployToAptlyNew",
                                 "/deploy.GitContentService/TriggerUploadGitContent"));
}

// Protobuf derives json_name by removing underscores and capitalizing the letter after each one,
// leaving the first letter unchanged. These names have no underscores, so the JSON names are
// identical to them. The numbers run 1 to 4 in declaration order.
TEST(SchemaPoolTest, DeployFieldsKeepTheirNamesAsJsonNames) {
  const pb::Descriptor* upload = deploy::UploadGitContent::descriptor();
  const char* expected[] = {"StorePath", "Version", "RepoName", "PackageName"};
  ASSERT_EQ(upload->field_count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(upload->field(i)->number(), i + 1);
    EXPECT_EQ(upload->field(i)->name(), expected[i]);
    EXPECT_EQ(upload->field(i)->json_name(), expected[i]);
  }
}

TEST(SchemaPoolTest, IndexPaths) {
  EXPECT_THAT(IndexPath(*deploy::JumpToCloud::descriptor()), ElementsAre(1));
  EXPECT_THAT(IndexPath(*deploy::AptRepo_descriptor()), ElementsAre(1));
  EXPECT_THAT(IndexPath(*utils::PeerAddress::descriptor()), ElementsAre(3));
}

// Numbers without a declared name (7, -1) are expected to come out as decimal text, and declared
// values as their names.
TEST(SchemaPoolTest, EnumTextFallsBackToTheNumber) {
  EXPECT_EQ(EnumText(static_cast<deploy::Env>(7)), "7");
  EXPECT_EQ(EnumText(deploy::Staging0), "Staging0");
  EXPECT_EQ(EnumText(static_cast<deploy::AptRepo>(-1)), "-1");
  EXPECT_EQ(EnumText(deploy::JetsonKernel), "JetsonKernel");
}

// Proto3 enums are open, so an undeclared number like 7 survives encoding and decoding, and the
// debug text prints it as a number.
TEST(SchemaPoolTest, UnnamedEnumNumberSurvivesTheWire) {
  deploy::BrovinToJump request;
  request.set_env(static_cast<deploy::Env>(7));
  deploy::BrovinToJump decoded;
  ASSERT_TRUE(decoded.ParseFromString(request.SerializeAsString()));
  EXPECT_EQ(decoded.env(), 7);
  EXPECT_EQ(decoded.ShortDebugString(), "Env: 7");
}

// Eight threads ask for the compressed descriptor at once. Every thread must get the same string
// object, whose gunzipped content equals the serialized descriptor, and a later call must return
// equal content.
TEST(SchemaPoolTest, CompressedDescriptorIsStableAndExact) {
  const pb::FileDescriptor* file = FindFile("cloud/deploy.proto");
  ASSERT_NE(file, nullptr);
  // The vector is sized before the threads start, so each thread writes its own element without
  // reallocation. The elements are read only after join.
  std::vector<const std::string*> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot, file] { slot = &CompressedDescriptor(*file); });
  for (auto& t : threads) t.join();
  for (const std::string* s : seen) EXPECT_EQ(s, seen[0]);
  const std::string raw = SerializedDescriptor(*file);
  EXPECT_EQ(Gunzip(*seen[0]), raw);
  EXPECT_EQ(CompressedDescriptor(*file), *seen[0]);
}

// An empty message encodes to zero bytes. Setting only `zone` through mutable_v6 still selects the
// v6 case, and v4 stays unset.
TEST(SchemaPoolTest, AddressOneof) {
  utils::Address address;
  EXPECT_EQ(address.ByteSizeLong(), 0u);
  EXPECT_FALSE(address.has_v4());
  address.mutable_v6()->set_zone("eth0");
  EXPECT_EQ(address.address_case(), utils::Address::kV6);
  EXPECT_FALSE(address.has_v4());
  EXPECT_EQ(utils::Address::descriptor()->oneof_decl(0)->name(), "address");
}

TEST(SchemaPoolTest, ServiceVersionOption) {
  const pb::FieldDescriptor* ext = pb::DescriptorPool::generated_pool()->FindExtensionByName("utils.service_version");
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->full_name(), "utils.service_version");
  EXPECT_EQ(ext->number(), 50592);
  // A string extension with no default reads as empty when a service does not set it; the number
  // and extended type identify the option on the wire.
  EXPECT_EQ(ext->containing_type()->full_name(), "google.protobuf.ServiceOptions");
  // A service without the option reads the empty text.
  EXPECT_EQ(deploy::BrovinToJump::descriptor()->file()->service(0)->options().GetExtension(utils::service_version), "");
}

}  // namespace
}  // namespace brovin::schemas
