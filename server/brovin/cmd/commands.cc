#include "server/brovin/cmd/commands.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>
#include <google/protobuf/empty.pb.h>
#include <grpcpp/client_context.h>

#include "cloud/deploy.grpc.pb.h"
#include "cloud/deploy.pb.h"
#include "robot-libs/configure/grpc_endpoint.h"
#include "robot-libs/protobuf/utf8.h"
#include "server/brovin/cmd/aptly_target.h"
#include "server/brovin/cmd/endpoints.h"
#include "server/brovin/cmd/internal/text.h"
#include "util/error.h"

namespace brovin::cmd {
namespace {

using util::Error;
using util::Result;

// The values the flags write into. `pkg` and `version` are one value each,
// shared by aptly, aptly-new and upload.
struct Flags {
  int32_t env = 0;
  std::string tag;
  int32_t apt = 0;
  std::string pkg;
  std::string version;
  std::string target_dist;
  std::string target_repo;
  std::string store_path;
  std::string repo_name;
};

// How a failed run reaches the user.
struct Failure {
  Error error;
  // false: "Error: ", usage, then the report; true: the report alone (the
  // run ended the process itself).
  bool ends_process = false;
};
using RunResult = std::optional<Failure>;

using Connections = std::vector<std::shared_ptr<grpc::Channel>>;
using RunRoutine = RunResult (*)(const Flags&, Connections&);

struct CommandDef {
  const char* name;
  const char* description;
  RunRoutine run;
};

// One flag of one subcommand; exactly one of int_value and text_value is set.
struct FlagDef {
  std::string_view command;
  const char* names;  // "-e,--env"
  const char* usage;
  int32_t Flags::*int_value;
  std::string Flags::*text_value;
  const char* text_default;
};

constexpr FlagDef kFlagTable[] = {
    {"trigger", "-e,--env", "env 0 or 1 or 2", &Flags::env, nullptr, nullptr},
    {"trigger", "-t,--tag", "tag", nullptr, &Flags::tag, ""},
    {"aptly", "-a,--apt", "apt 0 or 1 or 2 or 3 or 4", &Flags::apt, nullptr, nullptr},
    {"aptly", "-p,--pkg", "pkg", nullptr, &Flags::pkg, ""},
    {"aptly", "-v,--version", "version", nullptr, &Flags::version, ""},
    {"aptly-new", "-d,--targetDist", "target dist: jammy/bookworm/noble", nullptr,
     &Flags::target_dist, "jammy"},
    {"aptly-new", "-r,--targetRepo", "target repo: release/master/dev/updates/tools/kernel",
     nullptr, &Flags::target_repo, "release"},
    {"aptly-new", "-p,--pkg", "pkg", nullptr, &Flags::pkg, ""},
    {"aptly-new", "-v,--version", "version", nullptr, &Flags::version, ""},
    {"upload", "-s,--storePath", "storePath", nullptr, &Flags::store_path, ""},
    {"upload", "-r,--repoName", "repoName", nullptr, &Flags::repo_name, ""},
    {"upload", "-v,--version", "version", nullptr, &Flags::version, ""},
    {"upload", "-p,--pkg", "pkg", nullptr, &Flags::pkg, ""},
};

// A failure that the usage accompanies.
Failure Returned(Error error) { return Failure{std::move(error), false}; }

// The connection for `endpoint`, verified against this build's CA bundle and
// kept open in `connections`.
Result<std::shared_ptr<grpc::Channel>> Connect(const configure::GrpcEndpoint& endpoint,
                                              Connections& connections) {
  Result<std::shared_ptr<grpc::Channel>> channel = endpoint.GetGrpcConnection(CaBundlePath());
  if (channel.ok()) connections.push_back(*channel);
  return channel;
}

// The checks shared by aptly and aptly-new.
RunResult CheckPackage(const Flags& flags) {
  if (flags.pkg.empty() || flags.version.empty()) {
    return Returned(Error("pkg and version must be non-empty and alphanumeric"));
  }
  if (!internal::MatchesNamePattern(flags.pkg) || !internal::MatchesNamePattern(flags.version)) {
    return Returned(Error("pkg and version must be alphanumeric"));
  }
  return std::nullopt;
}

// Makes the unary call `method` of `Service` with no deadline and no
// metadata; the empty reply is dropped. A request that cannot be encoded
// fails the call before anything is sent.
template <typename Service, typename Request>
grpc::Status Call(const std::shared_ptr<grpc::Channel>& channel,
                  grpc::Status (Service::Stub::*method)(grpc::ClientContext*, const Request&,
                                                        google::protobuf::Empty*),
                  const Request& request) {
  // Protobuf's encoder would only log invalid UTF-8 in a string and send
  // the bytes anyway.
  if (util::Status utf8 = protobuf::CheckUTF8(request); !utf8.ok()) {
    return grpc::Status(grpc::StatusCode::INTERNAL, "grpc: error while marshaling: " + utf8.error().ToString());
  }
  auto stub = Service::NewStub(channel);
  grpc::ClientContext context;
  google::protobuf::Empty reply;
  return (stub.get()->*method)(&context, request, &reply);
}

RunResult RunTrigger(const Flags& flags, Connections& connections) {
  auto channel = Connect(JumpEndpoint(), connections);
  if (!channel.ok()) return Returned(std::move(channel).error());
  deploy::BrovinToJump request;
  request.set_env(static_cast<deploy::Env>(flags.env));  // any number, unchecked
  request.set_tag(flags.tag);
  grpc::Status status = Call<deploy::BrovinToJumpService>(
      *channel, &deploy::BrovinToJumpService::Stub::TriggerDeployToJump, request);
  if (!status.ok()) return Failure{configure::StatusError(status), true};
  return std::nullopt;
}

RunResult RunAptly(const Flags& flags, Connections& connections) {
  if (RunResult failed = CheckPackage(flags)) return failed;
  auto channel = Connect(AptlyEndpoint(), connections);
  if (!channel.ok()) return Returned(std::move(channel).error());
  deploy::BrovinToAptly request;
  request.set_aptrepo(static_cast<deploy::AptRepo>(flags.apt));  // any number, unchecked
  request.set_packagename(flags.pkg);
  request.set_version(flags.version);
  grpc::Status status = Call<deploy::BrovinToAptlyService>(
      *channel, &deploy::BrovinToAptlyService::Stub::TriggerDeployToAptly, request);
  if (!status.ok()) return Returned(configure::StatusError(status));
  return std::nullopt;
}

RunResult RunAptlyNew(const Flags& flags, Connections& connections) {
  if (RunResult failed = CheckPackage(flags)) return failed;
  if (internal::TrimSpace(flags.target_dist).empty() ||
      internal::TrimSpace(flags.target_repo).empty()) {
    return Returned(Error("targetDist and targetRepo must be provided"));
  }
  // Untrimmed on purpose: a name with blanks around it is refused here.
  if (!internal::MatchesNamePattern(flags.target_dist) ||
      !internal::MatchesNamePattern(flags.target_repo)) {
    return Returned(Error("targetDist and targetRepo must be alphanumeric"));
  }
  auto channel = Connect(AptlyEndpoint(), connections);
  if (!channel.ok()) return Returned(std::move(channel).error());
  deploy::BrovinToAptlyNew request;
  request.set_packagename(flags.pkg);
  request.set_version(flags.version);
  if (util::Status s = SetAptlyNewTarget(request, flags.target_dist, flags.target_repo); !s.ok()) {
    return Returned(std::move(s).error());
  }
  grpc::Status status = Call<deploy::BrovinToAptlyNewService>(
      *channel, &deploy::BrovinToAptlyNewService::Stub::TriggerDeployToAptlyNew, request);
  if (!status.ok()) return Returned(configure::StatusError(status));
  return std::nullopt;
}

RunResult RunUpload(const Flags& flags, Connections& connections) {
  auto channel = Connect(GitContentEndpoint(), connections);
  if (!channel.ok()) return Returned(std::move(channel).error());
  deploy::UploadGitContent request;
  request.set_storepath(flags.store_path);
  request.set_reponame(flags.repo_name);
  request.set_packagename(flags.pkg);
  request.set_version(flags.version);
  grpc::Status status = Call<deploy::GitContentService>(
      *channel, &deploy::GitContentService::Stub::TriggerUploadGitContent, request);
  if (!status.ok()) return Returned(configure::StatusError(status));
  return std::nullopt;
}

constexpr CommandDef kCommands[] = {
    {"trigger", "trigger deploy to jump", RunTrigger},
    {"aptly", "aptly deploy", RunAptly},
    {"aptly-new", "aptly deploy by string target dist/repo", RunAptlyNew},
    {"upload", "upload git content", RunUpload},
};

// Declares the flags of `command` in table order; declaring stores the
// default.
void AddFlags(CLI::App& command, Flags& flags) {
  // CLI11 reads an empty text as 0; an empty number is an error instead.
  const CLI::Validator not_empty(
      [](std::string& value) { return value.empty() ? std::string("empty value") : std::string(); },
      "");
  for (const FlagDef& flag : kFlagTable) {
    if (flag.command != command.get_name()) continue;
    CLI::Option* option;
    if (flag.int_value != nullptr) {
      flags.*flag.int_value = 0;
      option = command.add_option(flag.names, flags.*flag.int_value, flag.usage)->check(not_empty);
    } else {
      flags.*flag.text_value = flag.text_default;
      option = command.add_option(flag.names, flags.*flag.text_value, flag.usage);
    }
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->capture_default_str();
  }
}

// Adds the four subcommands, each followed by its flags. Words after a
// subcommand that are no flags are collected and ignored.
void InitTrigger(CLI::App& root, Flags& flags, std::vector<std::string>& ignored) {
  for (const CommandDef& def : kCommands) {
    CLI::App* command = root.add_subcommand(def.name, def.description);
    AddFlags(*command, flags);
    command->add_option("args", ignored)->group("");
  }
}

void InitCommands(CLI::App& root, Flags& flags, std::vector<std::string>& ignored) {
  InitTrigger(root, flags, ignored);
}

// The subcommand the parse reached, if any.
const CLI::App* ChosenCommand(const CLI::App& root) {
  std::vector<CLI::App*> chosen = root.get_subcommands();
  return chosen.empty() ? nullptr : chosen.front();
}

RunRoutine RoutineOf(const CLI::App& command) {
  for (const CommandDef& def : kCommands) {
    if (command.get_name() == def.name) return def.run;
  }
  return nullptr;
}

// `root.help()` gives the usage of the chosen subcommand, else the root's.
int ReportFailure(const Failure& failure, const CLI::App& root, std::ostream& err) {
  const std::string text = failure.error.ToString();
  if (!failure.ends_process) err << "Error: " << text << '\n' << root.help();
  // The report of the abnormal end, headed by the error text.
  err << text << '\n';
  return 2;
}

// The words after the program name, last first as CLI11 wants them.
// "--name=" gives the flag an empty value (CLI11 would take the next word),
// and "-n=value" gives the short flag "value", as "--name=value" does for the
// long one (CLI11 would keep the "="): "-n=" is the empty value.
std::vector<std::string> Words(std::span<const char* const> args) {
  std::vector<std::string> words;
  bool flags_end = false;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string_view word = args[i];
    if (word == "--") flags_end = true;
    const bool long_empty = word.size() > 3 && word.starts_with("--") && word.ends_with('=') &&
                            word.find('=') == word.size() - 1;
    const bool short_assign = word.size() >= 3 && word[0] == '-' && word[1] != '-' && word[2] == '=';
    if (!flags_end && long_empty) {
      words.emplace_back(word.substr(0, word.size() - 1));
      words.emplace_back();
    } else if (!flags_end && short_assign) {
      words.emplace_back(word.substr(0, 2));
      words.emplace_back(word.substr(3));
    } else {
      words.emplace_back(word);
    }
  }
  return {words.rbegin(), words.rend()};
}

// The text of a parse error. CLI11 lists unexpected words last first; they
// are given here in the order typed, from the command that refused them.
std::string ParseErrorText(const CLI::ParseError& e, const CLI::App& root) {
  if (dynamic_cast<const CLI::ExtrasError*>(&e) == nullptr) return e.what();
  std::vector<std::string> extras = root.remaining(false);
  const CLI::App* command = ChosenCommand(root);
  if (extras.empty() && command != nullptr) extras = command->remaining(false);
  if (extras.empty()) return e.what();
  // ExtrasError joins its list from the back.
  return CLI::ExtrasError(std::vector<std::string>(extras.rbegin(), extras.rend())).what();
}

}  // namespace

int Execute(std::span<const char* const> args, std::ostream& out, std::ostream& err,
            Connections& connections) {
  CLI::App root("brovin", "brovin");
  // One subcommand per run: a later subcommand name is just another word.
  root.require_subcommand(0, 1);
  Flags flags;
  std::vector<std::string> ignored;
  InitCommands(root, flags, ignored);

  try {
    root.parse(Words(args));
  } catch (const CLI::CallForHelp&) {
    out << root.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return ReportFailure(Returned(Error(ParseErrorText(e, root))), root, err);
  }

  const CLI::App* command = ChosenCommand(root);
  RunRoutine run = command == nullptr ? nullptr : RoutineOf(*command);
  if (run == nullptr) {
    out << root.help();
    return 0;
  }
  if (RunResult failed = run(flags, connections)) return ReportFailure(*failed, root, err);
  return 0;
}

}  // namespace brovin::cmd
