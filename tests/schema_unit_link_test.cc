// A program that links only the query toolkit still finds every file of the
// schema unit the toolkit links in the generated pool, including files that
// no code of the program refers to.

#include <sstream>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include "query/filter_eval.h"

namespace {

std::vector<std::string> SharedUnitFiles() {
  std::vector<std::string> files;
  std::istringstream list(BROVIN_SHARED_SCHEMA_FILES);
  for (std::string file; std::getline(list, file, ',');) files.push_back(file);
  return files;
}

TEST(SchemaUnitLinkTest, EveryFileOfTheLinkedUnitIsRegistered) {
  const std::vector<std::string> files = SharedUnitFiles();
  ASSERT_GT(files.size(), 1u);
  for (const std::string& file : files) {
    EXPECT_NE(google::protobuf::DescriptorPool::generated_pool()->FindFileByName(file), nullptr) << file;
  }
  // One that no code of the toolkit names.
  EXPECT_NE(google::protobuf::DescriptorPool::generated_pool()->FindFileByName("rpc/errfields/errfields.proto"),
            nullptr);
}

}  // namespace
