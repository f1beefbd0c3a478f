#ifndef BROVIN_TESTS_DESCRIPTOR_SET_H_
#define BROVIN_TESTS_DESCRIPTOR_SET_H_

// The schema files of the build, as the descriptor set written beside the
// generated code lists them (BROVIN_SCHEMA_DESC).

#include <fstream>
#include <set>
#include <string>

#include <google/protobuf/descriptor.pb.h>

namespace brovin::test {

// The names of the files in the descriptor set at `path`; empty when it cannot
// be read.
inline std::set<std::string> DescriptorSetFiles(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  google::protobuf::FileDescriptorSet set;
  std::set<std::string> names;
  if (!set.ParseFromIstream(&in)) return names;
  for (const auto& file : set.file()) names.insert(file.name());
  return names;
}

}  // namespace brovin::test

#endif  // BROVIN_TESTS_DESCRIPTOR_SET_H_
