#ifndef BROVIN_SERVER_BROVIN_CMD_COMMANDS_H_
#define BROVIN_SERVER_BROVIN_CMD_COMMANDS_H_

// The `brovin` command line: the root command, its four subcommands
// (trigger, aptly, aptly-new, upload) and their flags.
//
//   brovin trigger -e 1 -t v1.2.3
//   brovin aptly-new --pkg p --version 1.2.3 --targetDist noble --targetRepo kernel

#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include <grpcpp/channel.h>

namespace brovin::cmd {

// Parses `args` (args[0] is the program name), runs the chosen subcommand
// and returns the process's exit status. Help goes to `out`; every error
// goes to `err`:
//   - help requested, or no subcommand: help on `out`, status 0;
//   - success: nothing written, status 0;
//   - a command-line error (unknown subcommand or flag, missing or non-integer
//     value), an error returned by a subcommand (validation, connection,
//     failed call of aptly, aptly-new, upload): "Error: <text>", the usage of
//     the subcommand, then the error text again, status 2;
//   - a failed `trigger` call: the error text only, status 2.
// A flag text that is not valid UTF-8 fails the call before anything is
// sent, routed as a failed call: "rpc error: code = Internal desc = grpc:
// error while marshaling: proto: field <message>.<field> contains invalid
// UTF-8". Unexpected words are listed in the order typed.
// The connection a run opens is never closed by the run: it is appended to
// `connections`, and the caller lets it end with the process.
int Execute(std::span<const char* const> args, std::ostream& out, std::ostream& err,
            std::vector<std::shared_ptr<grpc::Channel>>& connections);

}  // namespace brovin::cmd

#endif  // BROVIN_SERVER_BROVIN_CMD_COMMANDS_H_
