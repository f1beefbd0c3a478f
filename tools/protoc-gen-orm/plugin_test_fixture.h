/*
 * A gtest fixture that runs protoc in-process with OrmGenerator and protoc's C++ generator
 * registered. Each test gets a fresh temporary folder in SetUp, writes schemas into it with
 * WriteProto, runs protoc with RunAll or Run, and reads the written files from its out folder with
 * Output; it may also check one with CompileOutput. TearDown removes the folder. RunAll and
 * CompileOutput both overwrite stderr_, so it holds the messages of the last call.
 */
#ifndef BROVIN_TOOLS_PROTOC_GEN_ORM_PLUGIN_TEST_FIXTURE_H_
#define BROVIN_TOOLS_PROTOC_GEN_ORM_PLUGIN_TEST_FIXTURE_H_

// Runs protoc's command line in-process with the generator, on schemas
// written to a temporary folder.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <google/protobuf/compiler/command_line_interface.h>
#include <google/protobuf/compiler/cpp/generator.h>
#include <gtest/gtest.h>

#include "tools/protoc-gen-orm/orm_generator.h"

namespace brovin::ormgen {

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "ormgen_test_XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern's buffer is written to and then
    // holds the created path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "out");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void WriteProto(const std::string& name, const std::string& body) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    // The temporary stream is flushed and closed at the end of this statement, before protoc reads
    // the file.
    std::ofstream(dir_ / name) << body;
  }

  // Runs protoc --orm_out (and with `cpp`, --cpp_out) on `names`; returns its
  // exit code and keeps what it printed on standard error.
  int RunAll(const std::vector<std::string>& names, const std::string& parameter = "", bool cpp = false) {
    google::protobuf::compiler::CommandLineInterface cli;
    OrmGenerator generator;
    cli.RegisterGenerator("--orm_out", &generator, "record row types");
    google::protobuf::compiler::cpp::CppGenerator cpp_generator;
    cli.RegisterGenerator("--cpp_out", &cpp_generator, "C++ messages");
    // The search path lists the test folder, then the schema root for orm/options.proto and
    // utils/uuid.proto, then protobuf's include folder for the well-known types. A non-empty
    // parameter is passed protoc's way, as "parameter:folder".
    std::vector<std::string> args = {"protoc",
                                     "--proto_path=" + dir_.string(),
                                     "--proto_path=" BROVIN_SCHEMA_ROOT,
                                     "--proto_path=" BROVIN_PROTOBUF_INCLUDE,
                                     "--orm_out=" + parameter + (parameter.empty() ? "" : ":") + (dir_ / "out").string()};
    if (cpp) args.push_back("--cpp_out=" + (dir_ / "out").string());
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

  // Compiles the output file `name` (syntax and templates, no code) with the
  // build's compiler; returns its exit status and keeps its messages in
  // stderr_.
  int CompileOutput(const std::string& name) {
    const std::filesystem::path messages = dir_ / "compiler.txt";
    // The compiler's messages are redirected to a file that is then read back. std::system returns
    // the shell's status, which is non-zero when the compiler fails.
    const std::string command = std::string(BROVIN_CXX_COMPILER) + " -std=c++20 -fsyntax-only -I" +
                                (dir_ / "out").string() + " -I" BROVIN_SOURCE_ROOT " -I" BROVIN_GEN_ROOT
                                " -I" BROVIN_PROTOBUF_INCLUDE " " + (dir_ / "out" / name).string() + " 2>" +
                                messages.string();
    const int status = std::system(command.c_str());
    std::ifstream in(messages);
    std::stringstream text;
    text << in.rdbuf();
    stderr_ = text.str();
    return status;
  }

  std::string Output(const std::string& name) {
    // A file that was not written reads as empty text, so checks on it fail instead of stopping
    // the test.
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
