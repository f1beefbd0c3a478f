#ifndef BROVIN_TOOLS_PROTOC_GEN_ORM_PLUGIN_TEST_FIXTURE_H_
#define BROVIN_TOOLS_PROTOC_GEN_ORM_PLUGIN_TEST_FIXTURE_H_

// Runs protoc's command line in-process with the generator, on schemas
// written to a temporary folder.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <google/protobuf/compiler/command_line_interface.h>
#include <gtest/gtest.h>

#include "tools/protoc-gen-orm/orm_generator.h"

namespace brovin::ormgen {

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "ormgen_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "out");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void WriteProto(const std::string& name, const std::string& body) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name) << body;
  }

  // Runs protoc --orm_out on `names`; returns its exit code and keeps what
  // it printed on standard error.
  int RunAll(const std::vector<std::string>& names, const std::string& parameter = "") {
    google::protobuf::compiler::CommandLineInterface cli;
    OrmGenerator generator;
    cli.RegisterGenerator("--orm_out", &generator, "record row types");
    std::vector<std::string> args = {"protoc",
                                     "--proto_path=" + dir_.string(),
                                     "--proto_path=" BROVIN_SCHEMA_ROOT,
                                     "--proto_path=" BROVIN_PROTOBUF_INCLUDE,
                                     "--orm_out=" + parameter + (parameter.empty() ? "" : ":") + (dir_ / "out").string()};
    args.insert(args.end(), names.begin(), names.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    ::testing::internal::CaptureStderr();
    int code = cli.Run(static_cast<int>(argv.size()), argv.data());
    stderr_ = ::testing::internal::GetCapturedStderr();
    return code;
  }
  int Run(const std::string& name, const std::string& parameter = "") {
    return RunAll(std::vector<std::string>{name}, parameter);
  }

  std::string Output(const std::string& name) {
    std::ifstream in(dir_ / "out" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
  std::string stderr_;
};

}  // namespace brovin::ormgen

#endif  // BROVIN_TOOLS_PROTOC_GEN_ORM_PLUGIN_TEST_FIXTURE_H_
